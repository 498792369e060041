// The store views and their prices, what diamonds buy, the recommended coin pack, and the
// store's part of the end screen.
#include "shop/StoreManager.h"

#include <cstdio>

#include "shop/Purchases.h"
#include "collection/CollectionManager.h"
#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "progress/ProgressEvents.h"
#include "rally/GameManager.h"

using host::SceneObject;
using host::SetAnimState;
using host::SetText;
using host::Show;

// The prices are static and outlive the object. Zero lies below the 0.1 limit in
// Purchases::GetPrices, so the next call there fills them again.
StoreManager::StoreManager(host::Host& host) : host_(host) {
    // Prices are asked again each launch, as a fresh process would.
    iapPriceUnlimitedLives = iapPriceDoubleXp = iapPriceDoubleCoins = iapPriceSafetyNet = 0.0f;
    iapPriceDiamondPack1 = iapPriceCoinPack1 = iapPriceCoinPack2 = iapPriceCoinPack3 = 0.0f;
    iapPriceChallengeSlot2 = iapPriceChallengeSlot3 = 0.0f;
    currencyOfPlayer.clear();
    instance = this;
}

StoreManager::~StoreManager() {
    if (instance == this) instance = nullptr;
    // The hooks set in InstallHooks capture this object, so they are emptied before it goes; a
    // later call through them would reach a destroyed store.
    if (CollectionManager::instance) CollectionManager::instance->offerHooks = {};
    rally::state.store.hooks = {};  // the expired net's offer as if there were no store
}

// Hooks let the rally and the collection call the store; the events let the store react to them.
// One of the two end-screen buttons is shown for each ended run, the continue button if a continue
// is offered and the plug button if not.
void StoreManager::Awake() {
    InstallHooks();
    host_.events.Subscribe<rally::RunEnded>([this](const rally::RunEnded& e) {
        Show(endScreenContinueButtonHolder, e.continueOffered);
        Show(endScreenPlugButtonHolder, !e.continueOffered);
    });
    host_.events.Subscribe<rally::EndScreenShown>(
        [this](const rally::EndScreenShown& e) { OnEndScreenShown(e.score, e.ableToMidRoll); });
    host_.events.Subscribe<rally::FreeGiftReady>([this](const rally::FreeGiftReady&) {
        UpdateFreeGiftStuff();
        HandleEndscreenGiftStuff();
    });
}

void StoreManager::InstallHooks() {
    // Captures nothing and looks Purchases up at each call, so it does not matter which of the two
    // is created first, and a call without Purchases does nothing.
    const auto sendToPurchases = [](const std::string& operation) {
        if (Purchases::instance) Purchases::instance->Invoke(operation);
    };
    rally::StoreGate::Hooks& rallyHooks = rally::state.store.hooks;
    rallyHooks.priceOf = [this](const std::string& identifier) { return GetPriceWithIdentifier(identifier); };
    rallyHooks.sendToPurchases = sendToPurchases;

    CollectionManager* collection = CollectionManager::instance;
    // The rally hooks are already in place at this point. The offer hooks are set only if the
    // collection exists by now, so it has to be created before Awake runs.
    if (!collection) return;
    CollectionManager::OfferHooks& hooks = collection->offerHooks;
    hooks.doubleCheckIapPrices = [this] { DoubleCheckIapPrices(); };
    hooks.priceOf = [this](const std::string& identifier) { return GetPriceWithIdentifier(identifier); };
    hooks.showAdForDiamonds = [this] { ShowAdForDiamonds(); };
    hooks.fillLivesWithDiamonds = [this] { FillLivesWithDiamonds(); };
    hooks.sendToPurchases = sendToPurchases;
    hooks.updateStoreView = [this] { UpdateStoreView(); };
    hooks.updatePurchaseScreenRecommendations = [this](int coinPrice) { UpdatePurchaseScreenRecommendations(coinPrice); };
}

void StoreManager::FirstFrame() {
    RecoverGift();
    UpdateFreeGiftStuff();
    UpdateUnlimitedLivesRelated();
}

void StoreManager::OnEndScreenShown(int score, bool ableToMidRoll) {
    if (ableToMidRoll) ShowMidRoll(score);
    HandleEndscreenGiftStuff();
}

// ---- Store views ----

void StoreManager::UpdateStoreView() {
    // Has to come first, because the price texts below are built from the fields this call may
    // fill.
    DoubleCheckIapPrices();
    const host::PrefStore& prefs = host_.prefs;
    const bool unlimitedLives = prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1;
    const bool doubleXp = prefs.GetInt(DataManager::hasPurchasedDoubleXp) == 1;
    const bool doubleCoins = prefs.GetInt(DataManager::hasPurchasedDoubleCoins) == 1;
    const bool safetyNet = prefs.GetInt(DataManager::hasPurchasedSafetyNet) == 1;
    // Owned products are not offered again; refilling lives makes no sense with unlimited ones.
    for (SceneObject* o : {storeUnlimitedLivesHolder, storeFillLivesHolder, fullScreenStoreUnlimitedLivesHolder,
                           fullScreenStoreFillLivesHolder})
        Show(o, !unlimitedLives);
    for (SceneObject* o : {storeDoubleXpHolder, fullScreenStoreDoubleXpHolder}) Show(o, !doubleXp);
    for (SceneObject* o : {storeDoubleCoinsHolder, fullScreenStoreDoubleCoinsHolder}) Show(o, !doubleCoins);
    for (SceneObject* o : {storeSafetyNetHolder, fullScreenStoreSafetyNetHolder}) Show(o, !safetyNet);

    // Each price is shown twice, in the store tab and in the full-screen store. Both texts come
    // from one lookup, so they cannot differ.
    const struct {
        const char* identifier;
        SceneObject* tab;
        SceneObject* full;
    } prices[] = {
        {"UnlimitedLives", storeUnlimitedLivesPriceText, fullScreenStoreUnlimitedLivesPriceText},
        {"DoubleXp", storeDoubleXpPriceText, fullScreenStoreDoubleXpPriceText},
        {"DoubleCoins", storeDoubleCoinsPriceText, fullScreenStoreDoubleCoinsPriceText},
        {"SafetyNet", storeSafetyNetPriceText, fullScreenStoreSafetyNetPriceText},
        {"CoinPack1", storeCoinPack1priceText, fullScreenStoreCoinPack1priceText},
        {"CoinPack2", storeCoinPack2priceText, fullScreenStoreCoinPack2priceText},
        {"CoinPack3", storeCoinPack3priceText, fullScreenStoreCoinPack3priceText},
        {"DiamondPack1", storeDiamondPack1priceText, fullScreenStoreDiamondPack1priceText},
    };
    for (const auto& p : prices) {
        const std::string text = GetPriceWithIdentifier(p.identifier);
        SetText(p.tab, text);
        SetText(p.full, text);
    }
    // State 1 stands only while "AdsOn" is 1. Purchases::ProcessPurchase writes 0 there, so the
    // next refresh after a purchase switches to state 0.
    SetAnimState(storeAdsInfoAnimator, prefs.GetInt("AdsOn") == 1 ? 1 : 0);
}

// Turns an identifier into the text shown on a button. An unknown identifier gives "N/A", and so
// does a price that has not arrived yet, as it is still 0.
std::string StoreManager::GetPriceWithIdentifier(const std::string& identifier) const {
    const struct {
        const char* identifier;
        float price;
    } fields[] = {
        {"UnlimitedLives", iapPriceUnlimitedLives}, {"DoubleXp", iapPriceDoubleXp},
        {"DoubleCoins", iapPriceDoubleCoins},       {"SafetyNet", iapPriceSafetyNet},
        {"DiamondPack1", iapPriceDiamondPack1},     {"CoinPack1", iapPriceCoinPack1},
        {"CoinPack2", iapPriceCoinPack2},           {"CoinPack3", iapPriceCoinPack3},
        {"ChallengeSlot2", iapPriceChallengeSlot2}, {"ChallengeSlot3", iapPriceChallengeSlot3},
    };
    // Other currencies get no mark, just the number.
    const char* mark = currencyOfPlayer == "USD" ? "$" : currencyOfPlayer == "EUR" ? "€" : currencyOfPlayer == "GBP" ? "£" : "";
    for (const auto& f : fields) {
        if (identifier != f.identifier) continue;
        // Not a number (a tampered or broken price) fails the test too.
        if (!(f.price > 0.01f)) return "N/A";
        char digits[32];
        // Seven significant digits hide the float's rounding error: 4.99f is about 4.98999977 as a
        // double and prints as "4.99". Trailing zeros are dropped, so 5.0 prints as "5".
        std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(f.price));
        return std::string(mark) + digits;
    }
    return "N/A";
}

// The first coin pack's price stands for the whole set: while it is unknown, all prices are asked
// for again. Before the purchase service is ready GetPrices returns at once, so the call can be
// repeated freely.
void StoreManager::DoubleCheckIapPrices() {
    if (iapPriceCoinPack1 < 0.1f && Purchases::instance) Purchases::instance->GetPrices();
}

// Exactly one of the two top-bar displays is shown. DeliverPermanent calls this after writing the
// flag, so the bar changes as soon as the purchase is delivered.
void StoreManager::UpdateUnlimitedLivesRelated() {
    const bool unlimited = host_.prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1;
    Show(topBarLivesNoUnlimited, !unlimited);
    Show(topBarUnlimitedLives, unlimited);
}

// True if either view is active together with its parents; views that are not set are skipped.
// Purchases uses the answer to choose whether a delivery refreshes the store and plays its sound.
bool StoreManager::StoreIsShowing() const {
    for (const SceneObject* view : {storeView, fullScreenStoreScreen})
        if (view && view->ActiveInHierarchy()) return true;
    return false;
}

// The view is refreshed before the screen is activated, so it does not appear with old prices or
// with products already owned.
void StoreManager::OpenFullScreenStore() {
    UpdateStoreView();
    if (fullScreenStoreScreen) {
        fullScreenStoreScreen->SetActive(true);
        SetAnimState(fullScreenStoreScreen, 0);
    }
    HandleEndscreenGiftStuff();
}

// The screen stays active for half a second after the animator gets state 1, so that the change
// can be seen. During that time StoreIsShowing still answers true.
void StoreManager::CloseFullScreenStore() {
    SetAnimState(fullScreenStoreScreen, 1);
    HandleEndscreenGiftStuff();
    // The wait runs as a sequence, so this method returns at once and the hiding happens later.
    host_.sequencer.Start("CloseFullScreenStoreOrder", CloseFullScreenStoreOrder());
}

host::Sequence StoreManager::CloseFullScreenStoreOrder() {
    co_await host::WaitSeconds{0.5f};
    Show(fullScreenStoreScreen, false);
}

// The corner belongs to the collection's end-screen glue; the store's name for it stays.
void StoreManager::HandleEndscreenGiftStuff() {
    if (CollectionManager::instance) CollectionManager::instance->HandleEndscreenGiftStuff();
}

// ---- What diamonds buy ----

void StoreManager::RefuseWithoutDiamonds() {
    // Nothing is spent: the diamond offers come up, or shake if they are up already.
    AudioManager& audio = *AudioManager::instance;
    if (CollectionManager* collection = CollectionManager::instance) {
        // Read before OpenPlugScreen is called, since both the argument and the shake depend on
        // whether the offers were up beforehand.
        const bool offerUp = collection->PlugScreenIsOpen();
        collection->OpenPlugScreen(offerUp ? "" : "Store", "Diamonds");
        if (offerUp && collection->plugScreenContentPop && collection->plugScreenContentPop->animator)
            collection->plugScreenContentPop->animator->Play("ContentPop");
    }
    audio.PlayRequestedClip(audio.mildErrorSound, 1.0f);
}

// Diamonds are checked before the timer, so a player with too few sees the offers even while a net
// is running. Only when both checks pass is anything spent.
void StoreManager::SafetyNetWithDiamonds() {
    GameManager& gm = *GameManager::instance;
    AudioManager& audio = *AudioManager::instance;
    if (progress::Economy::instance->wallet.Stored(progress::Currency::Diamonds) < kSafetyNetDiamondPrice) return RefuseWithoutDiamonds();
    // A net with 30 seconds or more left cannot be bought again; at 29 it can.
    if (rally::state.safetyNetTimer >= 30.0f) {
        gm.ShowPopUpMessage("safety net already active", 2.5f);
        audio.PlayRequestedClip(audio.mildErrorSound, 1.0f);
        return;
    }
    // The timer is set, not added to: buying with 20 seconds left gives kSafetyNetSeconds, not 20
    // more than that.
    rally::state.safetyNetTimer = kSafetyNetSeconds;
    progress::Economy::instance->wallet.Add(progress::Currency::Diamonds, -kSafetyNetDiamondPrice);
    DataManager::instance->AddAnalyticsEvent("SafetyNet", "WithDia", 1);
    // The remaining time and its source are stored as well as set in the running state, and both
    // are written before the timer starts.
    host_.prefs.SetFloat(DataManager::safetyNetTimerPref, rally::state.safetyNetTimer);
    host_.prefs.SetString(DataManager::safetyNetSourcePref, "Diamonds");
    gm.StartSafetyNetTimer();
    audio.PlayRequestedClip(audio.purchaseSound, 1.0f);
}

// As with the net, the price is checked first and the need second. Full lives end the call before
// the wallet is touched, so diamonds are never taken for nothing.
void StoreManager::FillLivesWithDiamonds() {
    GameManager& gm = *GameManager::instance;
    if (progress::Economy::instance->wallet.Stored(progress::Currency::Diamonds) < kFillLivesDiamondPrice) return RefuseWithoutDiamonds();
    if (rally::state.lives >= rally::state.maxLives) {
        gm.ShowPopUpMessage("already at full lives", 2.5f);
        return;
    }
    progress::Economy::instance->wallet.Add(progress::Currency::Diamonds, -kFillLivesDiamondPrice);
    gm.RestoreLife(progress::LifeSource::All);
}

// The wallet is changed before the event goes out, so listeners that read the balance already see
// the new amount. Purchases calls this with the 50 diamonds of its pack.
void StoreManager::HandleDiamondPurchase(int amountOfDiamonds) {
    progress::Economy::instance->wallet.Add(progress::Currency::Diamonds, amountOfDiamonds);
    host_.events.Emit(progress::CurrencyBought{progress::Currency::Diamonds, amountOfDiamonds});
}

void StoreManager::HandleCoinPurchase(int amountOfCoins) {
    progress::Economy::instance->wallet.Add(progress::Currency::Coins, amountOfCoins);
    host_.events.Emit(progress::CurrencyBought{progress::Currency::Coins, amountOfCoins});
    // A pack bought from the purchase screen's recommendation: its buy button and the
    // recommendation follow the wallet at once, not at the next opening.
    CollectionManager* collection = CollectionManager::instance;
    // The screen is null whenever there is no collection, so the test of the screen below also
    // covers the use of the collection after it.
    const host::SceneObject* screen = collection ? collection->purchaseScreenView.purchaseScreen : nullptr;
    if (screen && screen->ActiveInHierarchy()) collection->UpdatePurchaseScreennButton();
}

// ---- The purchase screen's coin pack ----

void StoreManager::UpdatePurchaseScreenRecommendations(int coinPrice) {
    const int coins = progress::Economy::instance->wallet.Stored(progress::Currency::Coins);
    // No pack is suggested for an item without a coin price, or when the coins already suffice;
    // having exactly the price counts as enough.
    if (coinPrice <= 0 || coins >= coinPrice) {
        Show(purchaseScreenRecommendation, false);
        return;
    }
    Show(purchaseScreenRecommendation, true);
    // Widened before subtracting, so that a very high price and a negative balance cannot overflow
    // an int.
    const long long missing = static_cast<long long>(coinPrice) - coins;
    // Picks the smallest pack that covers the gap, or the largest if none does. For a price of
    // 1500 with 700 coins, 800 are missing, so "+1250" and CoinPack2 are chosen; a gap of exactly
    // 500 still gets "+500". Text and pack use the same limits and have to be changed together.
    const char* text = missing <= 500 ? "+500" : missing <= 1250 ? "+1250" : "+5000";
    selectedItemForPurchaseScreenPlug = missing <= 500 ? "CoinPack1" : missing <= 1250 ? "CoinPack2" : "CoinPack3";
    SetText(purchaseScreenRecommendationAmount, text);
    // Only "+500" has four characters; the longer amounts have five and are placed further left,
    // at -28.2 instead of -13.7.
    if (purchaseScreenRecommendationAmount && purchaseScreenRecommendationAmount->rect)
        purchaseScreenRecommendationAmount->rect->anchoredPosition =
            std::string(text).size() == 4 ? host::Vec2{-13.7f, -3.6f} : host::Vec2{-28.2f, -3.6f};
}

// Buys the pack that the last recommendation chose.
void StoreManager::PurchaseFromPurchaseScreenRecommendation() {
    if (!Purchases::instance) return;
    const std::string& pack = selectedItemForPurchaseScreenPlug;
    // Only the three known pack names are passed on. "Buy" in front gives the operation name in
    // the table of Purchases::Invoke, for example "BuyCoinPack2"; any other value does nothing.
    if (pack == "CoinPack1" || pack == "CoinPack2" || pack == "CoinPack3") Purchases::instance->Invoke("Buy" + pack);
}
