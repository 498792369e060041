// What the console can read, set and call of the saved state, and of the wallet, experience and
// lives on screen (their amounts are progress::Economy's).
#include "rally/GameManager.h"

// How many pops of a pool are showing (a console view; pools have no count of their own).
static int ShowingChildren(const host::SceneObject* holder) {
    int n = 0;
    if (holder)
        for (const host::SceneObject* child : holder->Children()) n += child->ActiveSelf();
    return n;
}

void GameManager::RegisterProgress(host::Registrar& r) {
    r.Field("currentDate", [this] { return host::Value(static_cast<long long>(currentDate)); });
    TR_METHOD(r, SaveTime);
    TR_METHOD(r, ResetProgress);

    // Wallet.
    r.Field("coinPopsShowing", [this] { return host::Value(ShowingChildren(topBarView.coinAddAnimsHolder)); });
    r.Field("diamondPopsShowing", [this] { return host::Value(ShowingChildren(topBarView.diamondAddAnimsHolder)); });
    r.Field("xpPopsShowing", [this] { return host::Value(ShowingChildren(topBarView.xpAddObjectsHolder)); });
    TR_METHOD(r, UpdateAmountText);
    TR_METHOD(r, AddCoinsAnim);
    TR_METHOD(r, AddDiamondsAnim);

    // Experience and levels.
    TR_METHOD(r, ModifyExperience);
    TR_METHOD(r, UpdateExperienceBarsAndLevels);
    TR_METHOD(r, AddXpAnimations);
    TR_METHOD(r, UpdateXpMultiplierText);

    // Lives and clocks.
    TR_FIELD(r, promoteFreeGiftAfterThisGame);
    TR_METHOD(r, UseLife);
    TR_METHOD(r, RestoreLife);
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
