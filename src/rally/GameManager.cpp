#include "rally/GameManager.h"

#include <algorithm>

#include "rally/BallScript.h"

using host::Vec2;

GameManager::GameManager(host::Host& host) : host_(host) {}

void GameManager::ResetClassState() {
    buildType = "Production";
    instance = nullptr;
    gameOn = tutorialGameOn = racketBreak = ballInPlay = gameIsEnding = false;
    gameOpeningInProgress = playersTurn = false;
    enemyTarget = {0.0f, 3.0f};
    playerLevel = score = lives = 0;
    maxLives = 8;
    totalAgilityStat = totalStrStat = totalReachStat = 0.0f;
    statMax2 = 10.0f;
    fatiguePercentage = 0.0f;
    experienceThisGame = coinsThisGame = diamondsThisGame = 0;
    durationThisGame = distanceThisGame = 0.0f;
    hasHitHiscoreThisGame = false;
    safetyNetTimer = 0.0f;
    safetyNetActive = false;
    freeGiftTimer = 0.0f;
    appFocusOn = true;
    hasUsedContinueGameOnThisRun = false;
    tableWidth = tableModifiedTimer = 0.0f;
    normalTableQueued = false;
    superStrTimer = superAgilityTimer = superBallSpeedTimer = superBallSlowTimer = superVisionTimer = 0.0f;
    timeSinceDashing = 0.0f;
    robotActive = false;
    currentAdditionalScreenString.clear();
}

void GameManager::Awake() {
    host_.camera.position = {0.0f, 0.45f};
    WipeUnversionedOrUnfinished();
    host_.prefs.SetInt("VerNum", versionNumber);
    if (versionText && versionText->text)
        versionText->text->text = "v" + host_.appVersion + " (" + std::to_string(versionNumber) + ")";
    BuildLevelTable();
    PreparePopPool(coinAddAnimsHolder);
    PreparePopPool(diamondAddAnimsHolder);
    if (screenTransitionAnimator) screenTransitionAnimator->SetActive(true);
    instance = this;
    FitLayoutToScreen();
}

void GameManager::FitLayoutToScreen() {
    const float width = static_cast<float>(host_.camera.pixelWidth);
    const float height = static_cast<float>(host_.camera.pixelHeight);
    // Taller screens than 9:16 get a taller canvas and a larger camera; wider ones keep 1000.
    const float r = std::max((0.5625f - width / height) * 1800.0f + 1000.0f, 1000.0f);
    host_.camera.orthographicSize = r / 1000.0f * 7.5f;
    defaultCameraSize = host_.camera.orthographicSize;
    wantedEffectCameraSize = currentEffectCameraSize = 1.1f;
    if (safetyNetAnimator) {
        const float y = defaultCameraSize == 7.5f ? -defaultCameraSize - 0.25f : -defaultCameraSize;
        safetyNetAnimator->localPosition = {0.0f, y};
    }
    host_.canvas.referenceResolution = {800.0f, r};
    if (buildType == "Demo") {
        host_.camera.orthographicSize = defaultCameraSize = 8.47f;
        if (inGameScreen) inGameScreen->groupAlpha = 0.0f;
        if (swipeGuide) swipeGuide->SetActive(false);
        if (moveEffectHolder) moveEffectHolder->SetActive(false);
        host_.camera.position = {0.0f, 1.21f};
        host_.canvas.referenceResolution = {800.0f, 1200.0f};
    }
}
