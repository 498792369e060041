// What the console can read, set and call on the game controller.
#include "rally/GameManager.h"

using host::Vec2;

void GameManager::Register(host::Registry& r) {
    RegisterRunFlow(r);
    RegisterPlayerControl(r);
    RegisterProgress(r);
    RegisterOpponent(r);
    RegisterMessages(r);
    RegisterMenus(r);
}

void GameManager::RegisterRunFlow(host::Registry& r) {
    // Game-wide state.
    r.Field("GameManager.buildType", buildType);
    r.Field("GameManager.gameOn", gameOn);
    r.Field("GameManager.tutorialGameOn", tutorialGameOn);
    r.Field("GameManager.racketBreak", racketBreak);
    r.Field("GameManager.ballInPlay", ballInPlay);
    r.Field("GameManager.gameIsEnding", gameIsEnding);
    r.Field("GameManager.gameOpeningInProgress", gameOpeningInProgress);
    r.Field("GameManager.playersTurn", playersTurn);
    r.Field("GameManager.enemyTarget", enemyTarget);
    r.Field("GameManager.playerLevel", playerLevel);
    r.Field("GameManager.score", score);
    r.Field("GameManager.lives", lives);
    r.Field("GameManager.maxLives", maxLives);
    r.Field("GameManager.totalAgilityStat", totalAgilityStat);
    r.Field("GameManager.totalStrStat", totalStrStat);
    r.Field("GameManager.totalReachStat", totalReachStat);
    r.Field("GameManager.statMax2", statMax2);
    r.Field("GameManager.fatiguePercentage", fatiguePercentage);
    r.Field("GameManager.experienceThisGame", experienceThisGame);
    r.Field("GameManager.coinsThisGame", coinsThisGame);
    r.Field("GameManager.diamondsThisGame", diamondsThisGame);
    r.Field("GameManager.durationThisGame", durationThisGame);
    r.Field("GameManager.distanceThisGame", distanceThisGame);
    r.Field("GameManager.hasHitHiscoreThisGame", hasHitHiscoreThisGame);
    r.Field("GameManager.safetyNetTimer", safetyNetTimer);
    r.Field("GameManager.safetyNetActive", safetyNetActive);
    r.Field("GameManager.freeGiftTimer", freeGiftTimer);
    r.Field("GameManager.appFocusOn", appFocusOn);
    r.Field("GameManager.hasUsedContinueGameOnThisRun", hasUsedContinueGameOnThisRun);
    r.Field("GameManager.tableWidth", tableWidth);
    r.Field("GameManager.tableModifiedTimer", tableModifiedTimer);
    r.Field("GameManager.normalTableQueued", normalTableQueued);
    r.Field("GameManager.superStrTimer", superStrTimer);
    r.Field("GameManager.superAgilityTimer", superAgilityTimer);
    r.Field("GameManager.superBallSpeedTimer", superBallSpeedTimer);
    r.Field("GameManager.superBallSlowTimer", superBallSlowTimer);
    r.Field("GameManager.superVisionTimer", superVisionTimer);
    r.Field("GameManager.timeSinceDashing", timeSinceDashing);
    r.Field("GameManager.robotActive", robotActive);
    r.Field("GameManager.currentAdditionalScreenString", currentAdditionalScreenString);

    // Instance state.
    r.Field("GameManager.versionNumber", versionNumber);
    r.Field("GameManager.defaultLifeTimer", defaultLifeTimer);
    r.Field("GameManager.modifierEnemyTarget", modifierEnemyTarget);
    r.Field("GameManager.constantUpdating", constantUpdating);
    r.Field("GameManager.timeForBlink", timeForBlink);
    r.Field("GameManager.messageTime", messageTime);
    r.Field("GameManager.updateExperienceBarInUpdate", updateExperienceBarInUpdate);
    r.Field("GameManager.updateExperienceVisual", updateExperienceVisual);
    r.Field("GameManager.endScreenVisualXpAmount", endScreenVisualXpAmount);
    r.Field("GameManager.endScreenVisualCoinsAmount", endScreenVisualCoinsAmount);
    r.Field("GameManager.endScreenVisualDiamondsAmount", endScreenVisualDiamondsAmount);
    r.Field("GameManager.updateEndScreenVisualXp", updateEndScreenVisualXp);
    r.Field("GameManager.updateEndScreenVisualCoin", updateEndScreenVisualCoin);
    r.Field("GameManager.updateEndScreenVisualDiamond", updateEndScreenVisualDiamond);
    r.Field("GameManager.nextGameIsFirstGame", nextGameIsFirstGame);
    r.Field("GameManager.hiscoreOnEndGame", hiscoreOnEndGame);
    r.Field("GameManager.ableToMidRoll", ableToMidRoll);
    r.Field("GameManager.timeSinceSpecialOffer", timeSinceSpecialOffer);
    r.Field("GameManager.nextPowerUpTimer", nextPowerUpTimer);
    r.Field("GameManager.promoteSafetyNetAfterThisGame", promoteSafetyNetAfterThisGame);
    r.Field("GameManager.wantedEffectCameraSize", wantedEffectCameraSize);
    r.Field("GameManager.currentEffectCameraSize", currentEffectCameraSize);
    r.Field("GameManager.defaultCameraSize", defaultCameraSize);

    // Scene objects of the run.
    r.Field("GameManager.playerObject", playerObject);
    r.Field("GameManager.enemyObject", enemyObject);
    r.Field("GameManager.playerAnimator", playerAnimator);
    r.Field("GameManager.playerHandsAnimator", playerHandsAnimator);
    r.Field("GameManager.enemyAnimator", enemyAnimator);
    r.Field("GameManager.enemyHandsAnimator", enemyHandsAnimator);
    r.Field("GameManager.robotAnimator", robotAnimator);
    r.Field("GameManager.ballInHand", ballInHand);
    r.Field("GameManager.tableAnimator", tableAnimator);
    r.Field("GameManager.safetyNetAnimator", safetyNetAnimator);
    r.Field("GameManager.scoreText", scoreText);
    r.Field("GameManager.topBarAnimator", topBarAnimator);
    r.Field("GameManager.menuScreen", menuScreen);
    r.Field("GameManager.ingameHintAnimator", ingameHintAnimator);
    r.Field("GameManager.ingameHintText", ingameHintText);
    r.Field("GameManager.holdGuideAnimator", holdGuideAnimator);
    r.Field("GameManager.popUpAnimator", popUpAnimator);
    r.Field("GameManager.popUpMessageText", popUpMessageText);
    r.Field("GameManager.loseLifeMarker", loseLifeMarker);
    r.Field("GameManager.endScreen", endScreen);
    r.Field("GameManager.endScreenScoreText", endScreenScoreText);
    r.Field("GameManager.hiscoreFailReasonText", hiscoreFailReasonText);
    r.Field("GameManager.endScreenCrown", endScreenCrown);
    r.Field("GameManager.endScreenXpText", endScreenXpText);
    r.Field("GameManager.endScreenCoinsText", endScreenCoinsText);
    r.Field("GameManager.endScreenDiamondsText", endScreenDiamondsText);
    r.Field("GameManager.xpFrameAnimator", xpFrameAnimator);
    r.Field("GameManager.coinFrameAnimator", coinFrameAnimator);
    r.Field("GameManager.diamondFrameAnimator", diamondFrameAnimator);
    r.Field("GameManager.continuFromText", continuFromText);
    r.Field("GameManager.endScreenContinueButtonHolder", endScreenContinueButtonHolder);
    r.Field("GameManager.endScreenPlugButtonHolder", endScreenPlugButtonHolder);

    r.Method("GameManager.StartGame", [this](std::string type) { StartGame(type); });
    r.Method("GameManager.ContinueGame", [this] { ContinueGame(); });
    r.Method("GameManager.RetryGame", [this] { RetryGame(); });
    r.Method("GameManager.EndGame", [this](std::string cause) { EndGame(cause); });
    r.Method("GameManager.UpdateScoreText", [this] { UpdateScoreText(); });
    r.Method("GameManager.HandleTableSize", [this](std::string size) { HandleTableSize(size); });
    r.Method("GameManager.FitLayoutToScreen", [this] { FitLayoutToScreen(); });
}

void GameManager::RegisterPlayerControl(host::Registry& r) {
    r.Field("GameManager.playerTarget", playerTarget);
    r.Field("GameManager.startPos", startPos);
    r.Field("GameManager.endPos", endPos);
    r.Field("GameManager.touchStartPositions", touchStartPositions);
    r.Field("GameManager.doubleTapTimer", doubleTapTimer);
    r.Field("GameManager.doubleTapPosition", doubleTapPosition);
    r.Field("GameManager.dashCooldown", dashCooldown);
    r.Field("GameManager.dashDuration", dashDuration);
    r.Field("GameManager.alertedDashIsReady", alertedDashIsReady);
    r.Field("GameManager.dashing", dashing);
    r.Field("GameManager.currentMovementStyle", currentMovementStyle);
    r.Field("GameManager.lastPlayerShotPosition", lastPlayerShotPosition);
    r.Field("GameManager.playerCollider", playerCollider);
    r.Field("GameManager.ballCollider", ballCollider);
    r.Field("GameManager.rangeRing", rangeRing);
    r.Field("GameManager.swipeGuide", swipeGuide);
    r.Field("GameManager.moveEffectHolder", moveEffectHolder);
    r.Field("GameManager.movementStyleText", movementStyleText);

    r.Method("GameManager.GetRange", [this] { return GetRange(); });
    r.Method("GameManager.UpdateRange", [this] { UpdateRange(); });
    r.Method("GameManager.Dash", [this](float x, float y, std::string source) { Dash({x, y}, source); });
    r.Method("GameManager.EndDash", [this] { EndDash(); });
    r.Method("GameManager.ResetAllDashing", [this] { ResetAllDashing(); });
    r.Method("GameManager.ChangeMovementStyle", [this] { ChangeMovementStyle(); });
    r.Method("GameManager.IsPointerOverUIObject", [this] { return IsPointerOverUIObject(); });
}
