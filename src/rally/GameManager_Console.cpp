// What the console can read, set and call on the game controller.
#include "rally/GameManager.h"

using rally::state;

using host::Vec2;

// One registrar goes through all the steps and the views, so everything is registered under the
// name "GameManager". It hands out this object's own members, so the controller has to outlive
// their use from the console.
void GameManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "GameManager");
    RegisterRunFlow(r);
    RegisterPlayerControl(r);
    RegisterProgress(r);
    RegisterOpponent(r);
    RegisterMessages(r);
    RegisterMenus(r);
    Views::Register(r);
}

void GameManager::RegisterRunFlow(host::Registrar& r) {
    // The game-wide record joins the controller's own fields under the same registrar, so the
    // console reaches both in one place.
    rally::state.Register(r);

    // Instance state.
    TR_FIELDS(r, versionNumber, modifierEnemyTarget, constantUpdating, timeForBlink);
    TR_FIELDS(r, messageTime, updateExperienceBarInUpdate, updateExperienceVisual, endScreenVisualXpAmount);
    TR_FIELDS(r, endScreenVisualCoinsAmount, endScreenVisualDiamondsAmount, updateEndScreenVisualXp);
    TR_FIELDS(r, updateEndScreenVisualCoin, updateEndScreenVisualDiamond, nextGameIsFirstGame);
    TR_FIELDS(r, hiscoreOnEndGame, ableToMidRoll, timeSinceSpecialOffer, nextPowerUpTimer);
    TR_FIELDS(r, promoteSafetyNetAfterThisGame, wantedEffectCameraSize, currentEffectCameraSize);
    TR_FIELDS(r, defaultCameraSize);

    // Scene objects of the run.

    TR_METHOD(r, StartGame);
    TR_METHOD(r, ContinueGame);
    TR_METHOD(r, RetryGame);
    TR_METHOD(r, EndGame);
    TR_METHOD(r, UpdateScoreText);
    TR_METHOD(r, HandleTableSize);
    TR_METHOD(r, FitLayoutToScreen);
}

void GameManager::RegisterPlayerControl(host::Registrar& r) {
    TR_FIELDS(r, playerTarget, startPos, endPos, touchStartPositions, doubleTapTimer, doubleTapPosition);
    TR_FIELDS(r, dashCooldown, alertedDashIsReady, dashing, currentMovementStyle);
    TR_FIELDS(r, lastPlayerShotPosition);

    TR_METHOD(r, GetRange);
    TR_METHOD(r, UpdateRange);
    // Registered by hand because the console passes plain numbers, not a Vec2. Dash uses neither
    // the point nor the source: a call with 1, -3 starts a dash towards the playerTarget already
    // set, and does not change that target.
    r.Method("Dash", [this](float x, float y, std::string source) { Dash({x, y}, source); });
    TR_METHOD(r, EndDash);
    TR_METHOD(r, ResetAllDashing);
    TR_METHOD(r, ChangeMovementStyle);
    TR_METHOD(r, IsPointerOverUIObject);
}
