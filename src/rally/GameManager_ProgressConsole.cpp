// What the console can read, set and call of the saved state, and of the wallet, experience and
// lives on screen (their amounts are progress::Economy's).
#include "rally/GameManager.h"

void GameManager::RegisterProgress(host::Registrar& r) {
    r.Field("currentDate", [this] { return host::Value(static_cast<long long>(currentDate)); });
    TR_METHOD(r, SaveTime);
    TR_METHOD(r, ResetProgress);

    // Wallet.
    topBar.Register(r);
    TR_METHOD(r, UpdateAmountText);
    r.Method("AddCoinsAnim", [this] { topBar.PopCoin(); });
    r.Method("AddDiamondsAnim", [this] { topBar.PopDiamond(); });

    // Experience and levels.
    TR_METHOD(r, ModifyExperience);
    TR_METHOD(r, UpdateExperienceBarsAndLevels);
    r.Method("AddXpAnimations", [this] { topBar.PopExperience(); });
    TR_METHOD(r, UpdateXpMultiplierText);

    // Lives and clocks.
    TR_FIELD(r, promoteFreeGiftAfterThisGame);
    TR_METHOD(r, UseLife);
    r.Method("RestoreLife", [this](std::string source) { RestoreLife(progress::ParseLifeSource(source)); });
    TR_METHOD(r, StartRestoringLife);
    TR_METHOD(r, NegateTimeFromLifeTimer);
    TR_METHOD(r, SaveLifeTimer);
    TR_METHOD(r, UpdateLivesTimers);
    TR_METHOD(r, UpdateSafetyNetTimers);
    TR_METHOD(r, UpdateFreeGiftTimers);
    TR_METHOD(r, UpdatePlayButtons);
    TR_METHOD(r, SendOutLifeNotification);
    TR_METHOD(r, StartSafetyNetTimer);
    TR_METHOD(r, EndSafetyNetTimer);
    TR_METHOD(r, ConstantTimerUpdates);
    TR_METHOD(r, GetCurrentCoinAdPrice);
}
