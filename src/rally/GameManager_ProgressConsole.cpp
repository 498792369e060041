// What the console can read, set and call of the saved state, the wallet, experience and lives.
#include "rally/GameManager.h"

// How many pops of a pool are showing (a console view; pools have no count of their own).
static int ShowingChildren(const host::SceneObject* holder) {
    int n = 0;
    if (holder)
        for (const host::SceneObject* child : holder->Children()) n += child->ActiveSelf();
    return n;
}

void GameManager::RegisterProgress(host::Registry& r) {
    r.Field("GameManager.currentDate", [this] { return host::Value(static_cast<long long>(currentDate)); });
    r.Field("GameManager.versionText", versionText);
    r.Method("GameManager.SaveTime", [this] { SaveTime(); });
    r.Method("GameManager.ResetProgress", [this] { ResetProgress(); });

    // Wallet.
    r.Field("GameManager.currencyAmount", currencyAmount);
    r.Field("GameManager.currencyVisualAmount", currencyVisualAmount);
    r.Field("GameManager.timeSinceLastCurrencyVisualSound", timeSinceLastCurrencyVisualSound);
    r.Field("GameManager.currencyAmountText", currencyAmountText);
    r.Field("GameManager.specialCurrencyAmount", specialCurrencyAmount);
    r.Field("GameManager.specialCurrencyVisualAmount", specialCurrencyVisualAmount);
    r.Field("GameManager.timeSinceLastSpecialCurrencyVisualSound", timeSinceLastSpecialCurrencyVisualSound);
    r.Field("GameManager.specialCurrencyAmountText", specialCurrencyAmountText);
    r.Field("GameManager.menuHiscoreText", menuHiscoreText);
    r.Field("GameManager.menuLivesText", menuLivesText);
    r.Field("GameManager.coinAddAnimsHolder", coinAddAnimsHolder);
    r.Field("GameManager.diamondAddAnimsHolder", diamondAddAnimsHolder);
    r.Field("GameManager.coinPopsShowing", [this] { return host::Value(ShowingChildren(coinAddAnimsHolder)); });
    r.Field("GameManager.diamondPopsShowing", [this] { return host::Value(ShowingChildren(diamondAddAnimsHolder)); });
    r.Field("GameManager.xpPopsShowing", [this] { return host::Value(ShowingChildren(xpAddObjectsHolder)); });
    r.Method("GameManager.ModifyAmount", [this](std::string type, int amount) { ModifyAmount(type, amount); });
    r.Method("GameManager.RequestAmount", [this](std::string type) { return RequestAmount(type); });
    r.Method("GameManager.UpdateAmountText", [this](std::string type) { UpdateAmountText(type); });
    r.Method("GameManager.AddCoinsAnim", [this] { AddCoinsAnim(); });
    r.Method("GameManager.AddDiamondsAnim", [this] { AddDiamondsAnim(); });

    // Experience and levels.
    r.Field("GameManager.experience", experience);
    r.Field("GameManager.experienceVisual", experienceVisual);
    r.Field("GameManager.timeSinceLastXpVisualSound", timeSinceLastXpVisualSound);
    r.Field("GameManager.levelRequirements", levelRequirements);
    r.Field("GameManager.playerLevelText", playerLevelText);
    r.Field("GameManager.experienceAmountText", experienceAmountText);
    r.Field("GameManager.experienceBar", experienceBar);
    r.Field("GameManager.oldExperienceBarScale", oldExperienceBarScale);
    r.Field("GameManager.currentExperienceBarScale", currentExperienceBarScale);
    r.Field("GameManager.wantedExperienceBarScale", wantedExperienceBarScale);
    r.Field("GameManager.xpAddObjectsHolder", xpAddObjectsHolder);
    r.Field("GameManager.xpMultiplierText", xpMultiplierText);
    r.Method("GameManager.ModifyExperience", [this](int amount) { ModifyExperience(amount); });
    r.Method("GameManager.UpdateExperienceBarsAndLevels", [this](int added) { UpdateExperienceBarsAndLevels(added); });
    r.Method("GameManager.AddXpAnimations", [this] { AddXpAnimations(); });
    r.Method("GameManager.UpdateXpMultiplierText", [this] { UpdateXpMultiplierText(); });

    // Lives and clocks.
    r.Field("GameManager.livesTimer", livesTimer);
    r.Field("GameManager.lifeTimerRunning", lifeTimerRunning);
    r.Field("GameManager.promoteFreeGiftAfterThisGame", promoteFreeGiftAfterThisGame);
    r.Field("GameManager.livesTimerTexts", livesTimerTexts);
    r.Field("GameManager.safetyNetTimerTexts", safetyNetTimerTexts);
    r.Field("GameManager.safetyNetTimerHolder", safetyNetTimerHolder);
    r.Field("GameManager.freeGiftTimerTexts", freeGiftTimerTexts);
    r.Field("GameManager.livesNotification", livesNotification);
    r.Field("GameManager.livesNotificationText", livesNotificationText);
    r.Field("GameManager.livesNotificationBaseImage", livesNotificationBaseImage);
    r.Field("GameManager.playButtonImage", playButtonImage);
    r.Field("GameManager.retryButtonImage", retryButtonImage);
    r.Field("GameManager.retrySymbolsLives", retrySymbolsLives);
    r.Field("GameManager.retrySymbolsNoLives", retrySymbolsNoLives);
    r.Field("GameManager.endScreenSpecialOfferHolder", endScreenSpecialOfferHolder);
    r.Field("GameManager.endScreenSpecialOfferText", endScreenSpecialOfferText);
    r.Field("GameManager.endScreenSpecialOfferCoinSymbol", endScreenSpecialOfferCoinSymbol);
    r.Method("GameManager.UseLife", [this] { UseLife(); });
    r.Method("GameManager.RestoreLife", [this](std::string type) { RestoreLife(type); });
    r.Method("GameManager.StartRestoringLife", [this] { StartRestoringLife(); });
    r.Method("GameManager.NegateTimeFromLifeTimer", [this](float seconds) { NegateTimeFromLifeTimer(seconds); });
    r.Method("GameManager.SaveLifeTimer", [this] { SaveLifeTimer(); });
    r.Method("GameManager.UpdateLivesTimers", [this] { UpdateLivesTimers(); });
    r.Method("GameManager.UpdateSafetyNetTimers", [this] { UpdateSafetyNetTimers(); });
    r.Method("GameManager.UpdateFreeGiftTimers", [this] { UpdateFreeGiftTimers(); });
    r.Method("GameManager.UpdatePlayButtons", [this] { UpdatePlayButtons(); });
    r.Method("GameManager.SendOutLifeNotification", [this](std::string type) { SendOutLifeNotification(type); });
    r.Method("GameManager.StartSafetyNetTimer", [this] { StartSafetyNetTimer(); });
    r.Method("GameManager.EndSafetyNetTimer", [this] { EndSafetyNetTimer(); });
    r.Method("GameManager.ConstantTimerUpdates", [this] { ConstantTimerUpdates(); });
    r.Method("GameManager.GetCurrentCoinAdPrice", [this] { return GetCurrentCoinAdPrice(); });
}
