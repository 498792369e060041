// Rewarded ads for coins, diamonds, the gift's triple and the continue of a lost run, one at a
// time; and the interstitial after some runs.
#include "shop/StoreManager.h"
#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameManager.h"

using host::AdResult;
using host::Show;

bool StoreManager::BeginRewardedAd() {
    // A second tap while an ad runs would pay twice.
    if (adCheatPreventerIsOn) return false;
    adCheatPreventerIsOn = true;
    if (!host_.services.ads || !host_.services.ads->IsReady(kRewardedPlacement)) {
        adCheatPreventerIsOn = false;
        GameManager::instance->ShowPopUpMessage("ad is on cooldown", 2.5f);
        return false;
    }
    return true;
}

void StoreManager::ShowRewarded(AdHandler handler) {
    // The result comes back on the game thread between frames, through the launch's queue.
    host_.services.ads->Show(kRewardedPlacement, [this, handler](AdResult result) { (this->*handler)(result); });
}

void StoreManager::ShowAdForCoins() {
    if (!BeginRewardedAd()) return;
    Show(GameManager::instance->endScreenView.endScreenSpecialOfferHolder, false);
    DataManager::instance->AddAnalyticsEvent("Adverts", "Coins", 1);
    ShowRewarded(&StoreManager::HandleShowResultCoins);
}

void StoreManager::ShowAdForDiamonds() {
    if (!BeginRewardedAd()) return;
    DataManager::instance->AddAnalyticsEvent("Adverts", "Diamonds", 1);
    // Counted when the ad starts, finished or not.
    host_.prefs.SetInt(DataManager::diaAdsWatches, host::SaturatingAdd(host_.prefs.GetInt(DataManager::diaAdsWatches), 1));
    ShowRewarded(&StoreManager::HandleShowResultDiamonds);
}

void StoreManager::ShowAdForTriple() {
    if (!BeginRewardedAd()) return;
    Show(tripleRewardButton, false);
    Show(GameManager::instance->endScreenView.endScreenSpecialOfferHolder, false);
    DataManager::instance->AddAnalyticsEvent("Adverts", "Triple", 1);
    ShowRewarded(&StoreManager::HandleShowResultTriple);
}

void StoreManager::ShowAdForContinueGame() {
    if (adCheatPreventerIsOn || rally::state.hasUsedContinueGameOnThisRun) return;
    adCheatPreventerIsOn = true;
    // Nothing else on the end screen may be touched while the ad decides the run.
    Show(clickPreventer, true);
    if (!host_.services.ads || !host_.services.ads->IsReady(kRewardedPlacement)) {
        adCheatPreventerIsOn = false;
        GameManager::instance->ShowPopUpMessage("ad is on cooldown", 2.5f);
        Show(clickPreventer, false);
        return;
    }
    DataManager::instance->AddAnalyticsEvent("Adverts", "Continue", 1);
    ShowRewarded(&StoreManager::HandleShowResultContinueGame);
}

void StoreManager::HandleShowResultCoins(AdResult result) {
    if (result == AdResult::Finished) {
        GameManager& gm = *GameManager::instance;
        progress::Economy::instance->wallet.Add(progress::Currency::Coins, gm.GetCurrentCoinAdPrice());
    }
    adCheatPreventerIsOn = false;
}

void StoreManager::HandleShowResultDiamonds(AdResult result) {
    if (result == AdResult::Finished) progress::Economy::instance->wallet.Add(progress::Currency::Diamonds, 10);
    adCheatPreventerIsOn = false;
}

void StoreManager::HandleShowResultTriple(AdResult result) {
    if (result == AdResult::Finished) TripleRewardSuccess();
    adCheatPreventerIsOn = false;
}

void StoreManager::HandleShowResultContinueGame(AdResult result) {
    // A run already continued (from the console, say) is not continued twice.
    if (result == AdResult::Finished && !rally::state.hasUsedContinueGameOnThisRun && !rally::state.gameOn)
        GameManager::instance->ContinueGame();
    adCheatPreventerIsOn = false;
    Show(clickPreventer, false);
}

void StoreManager::ShowMidRoll(int entryScore) {
    if (host_.prefs.GetInt("AdsOn") != 1 || rally::state.buildType == "Demo") return;
    if (entryScore > 1) gamesSinceAd = host::SaturatingAdd(gamesSinceAd, entryScore > 75 ? 4 : entryScore > 15 ? 2 : 1);
    if (host_.random.Below(3) == 1 && entryScore > 1 && gamesSinceAd > 3) {
        DataManager::instance->AddAnalyticsEvent("Adverts", "Midroll", 1);
        gamesSinceAd = 0;
        if (host_.services.ads) host_.services.ads->ShowInterstitial();
    }
}
