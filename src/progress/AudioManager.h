#pragma once
#include <string>
#include <vector>

#include "host/Host.h"

// The sound player: which clip plays on which event. Clips are named; the platform makes them audible.
class AudioManager {
public:
    static inline AudioManager* instance = nullptr;

    explicit AudioManager(host::Host& host);
    ~AudioManager() { if (instance == this) instance = nullptr; }

    // Sources.
    std::string mainSource = "main";
    std::string scoreSource = "score";
    std::string musicSource = "music";

    // Clips.
    std::string scoreSound = "scoreSound";
    std::vector<std::string> swooshes{"swoosh1", "swoosh2", "swoosh3"};
    std::vector<std::string> dashSounds{"dash1", "dash2"};
    std::string moveSound = "moveSound";
    std::string fireBallSound = "fireBallSound";
    std::string robotMoveSound1 = "robotMoveSound1";
    std::string enemyHitSound = "enemyHitSound";
    std::string roboHitSound = "roboHitSound";
    std::string ballDisappearSound = "ballDisappearSound";
    std::string robotSpawnSound = "robotSpawnSound";
    std::string racketBreakSound = "racketBreakSound";
    std::vector<std::string> gameOverBuzzers{"gameOverBuzzer1", "gameOverBuzzer2"};
    std::vector<std::string> gameOverReactions{"gameOverReaction1", "gameOverReaction2"};
    std::string newHiscoreIngameSound = "newHiscoreIngameSound";
    std::string safetyNetSound1 = "safetyNetSound1";
    std::string safetyNetSound2 = "safetyNetSound2";
    std::string xpAdd = "xpAdd";
    std::string coinAdd = "coinAdd";
    std::string diamondAdd = "diamondAdd";
    std::string fullLivesSound = "fullLivesSound";
    std::string restoreLivesSound = "restoreLivesSound";
    std::string mildErrorSound = "mildErrorSound";
    std::string purchaseSound = "purchaseSound";
    std::string iapPurchaseSound = "iapPurchaseSound";
    std::string giftSmash1 = "giftSmash1";
    std::string giftSmash2 = "giftSmash2";
    std::vector<std::string> giftSmash3s{"giftSmash3a", "giftSmash3b"};
    std::string giftRewardSpawn = "giftRewardSpawn";
    std::string menuSwooshingSound = "menuSwooshingSound";
    std::string coinLootSound = "coinLootSound";
    std::string xpLootSound = "xpLootSound";
    std::string diamondLootSound = "diamondLootSound";
    std::string boostSound = "boostSound";
    std::string newChallengeSound = "newChallengeSound";
    std::string challengeCompletedSound = "challengeCompletedSound";
    std::string trashSound = "trashSound";
    std::string timerClick = "timerClick";
    std::string newUnlockSound = "newUnlockSound";
    std::string nextUnlockSound = "nextUnlockSound";
    std::string tutorialNextStepSound = "tutorialNextStepSound";
    std::string shootTargetSound = "shootTargetSound";
    std::string cheerSound = "cheerSound";
    std::string buttonClip = "buttonClip";
    std::string buttonTabClip = "buttonTabClip";
    std::string buttonOverlay = "buttonOverlay";

    // Equipped-item sounds, one per catalogue item, filled by the scene from the catalogue; the
    // defaults are the starter racket's and ball's.
    std::vector<std::string> racketSounds{"racketHit0"};
    std::vector<float> racketSoundVolumes{1.0f};
    std::vector<std::string> ballHitSounds{"ballHit0"};
    std::vector<std::string> ballBounceSounds{"ballBounce0"};
    int currentRacket = 0;
    int currentBall = 0;

    std::string musicClip = "music";
    float musicVolume = 0.2f;  // of the music source while music is on
    float listenerVolume = 1.0f;

    void PlayRequestedClip(const std::string& clippi, float volume);
    void MusicOnOff(const std::string& state);
    void AudioOnOff(const std::string& state);
    void GameOverSounds(bool newHiscore);
    void ScoreSound(int score);
    void DashSound();
    void Swooshes();
    void RacketHitSounds();
    void BallHitSounds();
    void BounceSounds();
    void EnemyHitSound(bool robotPlaying);  // the robot adds its own clank
    void Cheers();
    void ClickSound();
    void CickTabSound();
    void ClickOverlaySound();

    // Every clip name this player can ask for, music included (the platform must have them all).
    std::vector<std::string> AllClips() const;

    void Register(host::Registry& registry);

private:
    // Every clip field by its name, once: the console's fields and the platform's clip list.
    template <typename Self>
    static auto ClipsOf(Self& audio);
    const std::string& Pick(const std::vector<std::string>& clips);
    host::Host& host_;
};
