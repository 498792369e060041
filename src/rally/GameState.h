#pragma once
#include <string>

#include "host/Math.h"
#include "host/Registry.h"
#include "rally/ChallengeGate.h"
#include "rally/CollectionGate.h"
#include "rally/LessonGate.h"
#include "rally/StoreGate.h"

// Game-wide state of one launch, in declaration order. A launch starts from these defaults, as a
// fresh process would, so resetting is one assignment.
struct GameState {
    std::string buildType = "Production";
    bool gameOn = false;
    bool tutorialGameOn = false;
    bool racketBreak = false;
    bool ballInPlay = false;
    bool gameIsEnding = false;
    bool gameOpeningInProgress = false;
    bool playersTurn = false;
    host::Vec2 enemyTarget{0.0f, 3.0f};
    int playerLevel = 0;
    int score = 0;
    int lives = 0;
    int maxLives = 8;
    float totalAgilityStat = 0.0f;
    float totalStrStat = 0.0f;
    float totalReachStat = 0.0f;
    float statMax = 10.0f;   // an item's stat bar is full here
    float statMax2 = 10.0f;
    float fatiguePercentage = 0.0f;
    float durationThisGame = 0.0f;
    float distanceThisGame = 0.0f;
    bool hasHitHiscoreThisGame = false;
    float safetyNetTimer = 0.0f;
    bool safetyNetActive = false;
    float freeGiftTimer = 0.0f;
    bool appFocusOn = true;
    bool hasUsedContinueGameOnThisRun = false;
    float tableWidth = 0.0f;
    float tableModifiedTimer = 0.0f;
    bool normalTableQueued = false;
    float superStrTimer = 0.0f;
    float superAgilityTimer = 0.0f;
    float superBallSpeedTimer = 0.0f;
    float superBallSlowTimer = 0.0f;
    float superVisionTimer = 0.0f;
    float timeSinceDashing = 0.0f;
    bool robotActive = false;
    std::string currentAdditionalScreenString;  // empty: none open
    rally::LessonGate lesson;  // what play asks of the lesson above it
    rally::CollectionGate collection;  // what play asks of the collection above it
    rally::ChallengeGate challenges;  // and of the challenges screen
    rally::StoreGate store;  // and of the store and the purchases

    void Register(host::Registrar& r);  // each field under its own name
};

namespace rally {

// The launch's game state: every part of the game reads and writes it here, and the console
// names its fields GameManager.score and the like. GameManager resets it at each launch.
inline GameState state{};

}  // namespace rally
