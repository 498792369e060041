/*
 * Picks the clip for each game event and hands it to the host's sound player: most effects go
 * through PlayRequestedClip on mainSource, the score sound has its own source, and the music loops
 * on a third. Sounds of the equipped racket and ball are looked up by index, while varied ones are
 * drawn at random from a list. ClipsOf is the shared table of clip members behind both the console
 * fields and AllClips.
 */
#include "progress/AudioManager.h"

#include <type_traits>

// The instance is published on construction, so this object must exist before the first pick-up is
// collected or any other caller goes through the pointer.
AudioManager::AudioManager(host::Host& host) : host_(host) { instance = this; }

const std::string& AudioManager::Pick(const std::vector<std::string>& clips) {
    // The result is a reference, so the empty answer needs storage that outlives the call.
    static const std::string none;
    if (clips.empty()) return none;
    // Below is given the list size as its exclusive upper bound: three clips give index 0, 1 or 2.
    return clips[static_cast<size_t>(host_.random.Below(static_cast<int>(clips.size())))];
}

void AudioManager::PlayRequestedClip(const std::string& clippi, float volume) {
    // An empty name means silence. It is also what Pick returns for an empty list, so callers can
    // pass its result on unchecked.
    if (clippi.empty()) return;
    host_.sound.Play(mainSource, clippi, volume, 1.0f);
}

void AudioManager::MusicOnOff(const std::string& state) {
    // Just the exact words "On" and "Off" act; with other text the music carries on as it was.
    if (state == "On") host_.sound.PlayLoop(musicSource, musicClip, musicVolume);
    else if (state == "Off") host_.sound.StopSource(musicSource);
}

void AudioManager::AudioOnOff(const std::string& state) {
    // Changes the listener's volume and stops no source, unlike MusicOnOff. Unknown text returns
    // early, leaving the stored volume as it is.
    if (state == "On") listenerVolume = 1.0f;
    else if (state == "Off") listenerVolume = 0.0f;
    else return;
    host_.sound.SetListenerVolume(listenerVolume);
}

void AudioManager::GameOverSounds(bool /*newHiscore*/) {
    // The two draws are independent, so any buzzer can meet any reaction; the hiscore flag has no
    // influence.
    PlayRequestedClip(Pick(gameOverBuzzers), 0.7f);
    PlayRequestedClip(Pick(gameOverReactions), 0.9f);
}

void AudioManager::ScoreSound(int score) {
    // The last argument grows with the score, where other effects pass a fixed 1: score 0 gives
    // 0.5, 20 gives 1.0 and 40 gives 1.5, with no upper limit set here.
    host_.sound.Play(scoreSource, scoreSound, 1.0f, static_cast<float>(score) * 0.025f + 0.5f);
}

void AudioManager::DashSound() { PlayRequestedClip(Pick(dashSounds), 1.0f); }
void AudioManager::Swooshes() { PlayRequestedClip(Pick(swooshes), 0.02f); }

// The entry of the equipped item; none for an index outside the list (a tampered save).
template <typename T>
static const T* Equipped(const std::vector<T>& list, int index) {
    // In a list of three, 0 to 2 give an entry, while -1 and 3 give null. The pointer leads into
    // the list itself and holds until the list is changed.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void AudioManager::RacketHitSounds() {
    const std::string* clip = Equipped(racketSounds, currentRacket);
    // Volumes run parallel to racketSounds under the same index; where that list is shorter, the
    // clip plays at full volume.
    const float* volume = Equipped(racketSoundVolumes, currentRacket);
    if (clip) PlayRequestedClip(*clip, volume ? *volume : 1.0f);
}

void AudioManager::BallHitSounds() {
    // Hit and bounce sounds share currentBall, so both lists must keep the same order of balls.
    if (const std::string* clip = Equipped(ballHitSounds, currentBall)) PlayRequestedClip(*clip, 1.0f);
}

void AudioManager::BounceSounds() {
    if (const std::string* clip = Equipped(ballBounceSounds, currentBall)) PlayRequestedClip(*clip, 1.0f);
}

void AudioManager::EnemyHitSound(bool robotPlaying) {
    PlayRequestedClip(enemyHitSound, 1.0f);
    // Added to the normal hit sound, not played in its place.
    if (robotPlaying) PlayRequestedClip(roboHitSound, 1.0f);
}

void AudioManager::Cheers() { PlayRequestedClip(cheerSound, 1.0f); }
void AudioManager::ClickSound() { PlayRequestedClip(buttonClip, 1.0f); }
void AudioManager::CickTabSound() { PlayRequestedClip(buttonTabClip, 1.0f); }
void AudioManager::ClickOverlaySound() { PlayRequestedClip(buttonOverlay, 1.0f); }

// Register calls this with a plain AudioManager and AllClips with a const one, so one table serves
// both. The return type is deduced, which is why the definition has to stand above its callers.
// The table holds pointers into the object and must not outlive it.
template <typename Self>
auto AudioManager::ClipsOf(Self& a) {
    // Const for the clip list, writable for the console.
    using One = std::conditional_t<std::is_const_v<Self>, const std::string, std::string>;
    using List = std::conditional_t<std::is_const_v<Self>, const std::vector<std::string>, std::vector<std::string>>;
    struct Table {
        std::vector<std::pair<const char*, One*>> single;
        std::vector<std::pair<const char*, List*>> lists;
    };
    // A new clip member has to be added here, or it will be missing from both the console and
    // AllClips. musicClip is left out because both callers handle it themselves.
    return Table{{{"scoreSound", &a.scoreSound}, {"moveSound", &a.moveSound}, {"fireBallSound", &a.fireBallSound},
             {"robotMoveSound1", &a.robotMoveSound1}, {"enemyHitSound", &a.enemyHitSound}, {"roboHitSound", &a.roboHitSound},
             {"ballDisappearSound", &a.ballDisappearSound}, {"robotSpawnSound", &a.robotSpawnSound},
             {"racketBreakSound", &a.racketBreakSound}, {"newHiscoreIngameSound", &a.newHiscoreIngameSound},
             {"safetyNetSound1", &a.safetyNetSound1}, {"safetyNetSound2", &a.safetyNetSound2}, {"xpAdd", &a.xpAdd},
             {"coinAdd", &a.coinAdd}, {"diamondAdd", &a.diamondAdd}, {"fullLivesSound", &a.fullLivesSound},
             {"restoreLivesSound", &a.restoreLivesSound}, {"mildErrorSound", &a.mildErrorSound},
             {"purchaseSound", &a.purchaseSound}, {"iapPurchaseSound", &a.iapPurchaseSound}, {"giftSmash1", &a.giftSmash1},
             {"giftSmash2", &a.giftSmash2}, {"giftRewardSpawn", &a.giftRewardSpawn},
             {"menuSwooshingSound", &a.menuSwooshingSound}, {"coinLootSound", &a.coinLootSound},
             {"xpLootSound", &a.xpLootSound}, {"diamondLootSound", &a.diamondLootSound}, {"boostSound", &a.boostSound},
             {"newChallengeSound", &a.newChallengeSound}, {"challengeCompletedSound", &a.challengeCompletedSound},
             {"trashSound", &a.trashSound}, {"timerClick", &a.timerClick}, {"newUnlockSound", &a.newUnlockSound},
             {"nextUnlockSound", &a.nextUnlockSound}, {"tutorialNextStepSound", &a.tutorialNextStepSound},
             {"shootTargetSound", &a.shootTargetSound}, {"cheerSound", &a.cheerSound}, {"buttonClip", &a.buttonClip},
             {"buttonTabClip", &a.buttonTabClip}, {"buttonOverlay", &a.buttonOverlay}},
            {{"swooshes", &a.swooshes}, {"dashSounds", &a.dashSounds}, {"gameOverBuzzers", &a.gameOverBuzzers},
             {"gameOverReactions", &a.gameOverReactions}, {"giftSmash3s", &a.giftSmash3s}, {"racketSounds", &a.racketSounds},
             {"ballHitSounds", &a.ballHitSounds}, {"ballBounceSounds", &a.ballBounceSounds}}};
}

void AudioManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "AudioManager");
    TR_FIELDS(r, mainSource, scoreSource, musicSource, musicClip, musicVolume, listenerVolume);
    TR_FIELDS(r, currentRacket, currentBall, racketSoundVolumes);
    const auto clips = ClipsOf(*this);
    // The table is gone after Register, but each pointer leads to the member itself, so what is
    // passed on is the real clip.
    for (const auto& [name, clip] : clips.single) r.Field(name, *clip);
    for (const auto& [name, list] : clips.lists) r.Field(name, *list);

    TR_METHOD(r, PlayRequestedClip);
    TR_METHOD(r, MusicOnOff);
    TR_METHOD(r, AudioOnOff);
    TR_METHOD(r, ScoreSound);
    TR_METHOD(r, GameOverSounds);
    TR_METHOD(r, DashSound);
    TR_METHOD(r, Swooshes);
    TR_METHOD(r, RacketHitSounds);
    TR_METHOD(r, BallHitSounds);
    TR_METHOD(r, BounceSounds);
    TR_METHOD(r, EnemyHitSound);
    TR_METHOD(r, Cheers);
    TR_METHOD(r, ClickSound);
    TR_METHOD(r, CickTabSound);
    TR_METHOD(r, ClickOverlaySound);
}

std::vector<std::string> AudioManager::AllClips() const {
    // Entries are copied as they stand: an unset clip comes out as an empty string, and one used
    // in two places appears twice.
    std::vector<std::string> all{musicClip};
    const auto clips = ClipsOf(*this);
    for (const auto& [name, clip] : clips.single) all.push_back(*clip);
    for (const auto& [name, list] : clips.lists) all.insert(all.end(), list->begin(), list->end());
    return all;
}
