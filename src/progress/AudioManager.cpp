#include "progress/AudioManager.h"

#include <algorithm>

AudioManager::AudioManager(host::Host& host) : host_(host) { instance = this; }

const std::string& AudioManager::Pick(const std::vector<std::string>& clips) {
    static const std::string none;
    if (clips.empty()) return none;
    return clips[static_cast<size_t>(host_.random.Below(static_cast<int>(clips.size())))];
}

void AudioManager::PlayRequestedClip(const std::string& clippi, float volume) {
    if (clippi.empty()) return;
    host_.sound.Play(mainSource, clippi, volume, 1.0f);
}

void AudioManager::MusicOnOff(const std::string& state) {
    if (state == "On") host_.sound.PlayLoop(musicSource, "music", musicVolume);
    else if (state == "Off") host_.sound.StopSource(musicSource);
}

void AudioManager::AudioOnOff(const std::string& state) {
    if (state == "On") listenerVolume = 1.0f;
    else if (state == "Off") listenerVolume = 0.0f;
    else return;
    host_.sound.SetListenerVolume(listenerVolume);
}

void AudioManager::GameOverSounds(bool /*newHiscore*/) {
    PlayRequestedClip(Pick(gameOverBuzzers), 0.7f);
    PlayRequestedClip(Pick(gameOverReactions), 0.9f);
}

void AudioManager::ScoreSound(int score) {
    host_.sound.Play(scoreSource, scoreSound, 1.0f, static_cast<float>(score) * 0.025f + 0.5f);
}

void AudioManager::DashSound() { PlayRequestedClip(Pick(dashSounds), 1.0f); }
void AudioManager::Swooshes() { PlayRequestedClip(Pick(swooshes), 0.02f); }

void AudioManager::RacketHitSounds() {
    const size_t i = static_cast<size_t>(std::max(currentRacket, 0));
    if (i >= racketSounds.size()) return;
    PlayRequestedClip(racketSounds[i], i < racketSoundVolumes.size() ? racketSoundVolumes[i] : 1.0f);
}

void AudioManager::BallHitSounds() {
    const size_t i = static_cast<size_t>(std::max(currentBall, 0));
    if (i < ballHitSounds.size()) PlayRequestedClip(ballHitSounds[i], 1.0f);
}

void AudioManager::BounceSounds() {
    const size_t i = static_cast<size_t>(std::max(currentBall, 0));
    if (i < ballBounceSounds.size()) PlayRequestedClip(ballBounceSounds[i], 1.0f);
}

void AudioManager::EnemyHitSound(bool robotPlaying) {
    PlayRequestedClip(enemyHitSound, 1.0f);
    if (robotPlaying) PlayRequestedClip(roboHitSound, 1.0f);
}

void AudioManager::Cheers() { PlayRequestedClip(cheerSound, 1.0f); }
void AudioManager::ClickSound() { PlayRequestedClip(buttonClip, 1.0f); }
void AudioManager::CickTabSound() { PlayRequestedClip(buttonTabClip, 1.0f); }
void AudioManager::ClickOverlaySound() { PlayRequestedClip(buttonOverlay, 1.0f); }

void AudioManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "AudioManager");
    TR_FIELDS(r, listenerVolume, currentRacket, currentBall);
    TR_METHOD(r, PlayRequestedClip);
    TR_METHOD(r, MusicOnOff);
    TR_METHOD(r, AudioOnOff);
    TR_METHOD(r, ScoreSound);
    TR_METHOD(r, GameOverSounds);
}

std::vector<std::string> AudioManager::AllClips() const {
    std::vector<std::string> all{"music"};
    for (const std::string* one :
         {&scoreSound, &moveSound, &fireBallSound, &robotMoveSound1, &enemyHitSound, &roboHitSound, &ballDisappearSound,
          &robotSpawnSound, &racketBreakSound, &newHiscoreIngameSound, &safetyNetSound1, &safetyNetSound2, &xpAdd,
          &coinAdd, &diamondAdd, &fullLivesSound, &restoreLivesSound, &mildErrorSound, &purchaseSound,
          &iapPurchaseSound, &giftSmash1, &giftSmash2, &giftRewardSpawn, &menuSwooshingSound, &coinLootSound,
          &xpLootSound, &diamondLootSound, &boostSound, &newChallengeSound, &challengeCompletedSound, &trashSound,
          &timerClick, &newUnlockSound, &nextUnlockSound, &tutorialNextStepSound, &shootTargetSound, &cheerSound,
          &buttonClip, &buttonTabClip, &buttonOverlay})
        all.push_back(*one);
    for (const std::vector<std::string>* list :
         {&swooshes, &dashSounds, &gameOverBuzzers, &gameOverReactions, &giftSmash3s, &racketSounds, &ballHitSounds,
          &ballBounceSounds})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}
