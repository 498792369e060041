// The purchase screen: one revealed item the player does not own, its price and the buy button.
#include <cmath>

#include "collection/CollectionManager.h"
#include "collection/SceneParts.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameManager.h"

using namespace collectionparts;
using host::SceneObject;

// Remembers the item for ConfirmPurchaseOnPurchaseScreen, blanks what the last item left behind
// and then fills in only what applies to this one. An item that is not revealed gets no name,
// picture or price from this call.
void CollectionManager::OpenPurchaseScreen(const std::string& category, int index) {
    state.stringSelectedForPurchase = category;
    state.indexSelectedForPurhcase = index;
    SetText(purchaseScreenView.purchaseScreenPriceText, "");
    SetText(purchaseScreenView.purchaseScreenIapPriceText, "");
    Show(purchaseScreenView.purchaseScreenCoinSymbol, false);
    Show(purchaseScreenView.purchaseScreenDiamondSymbol, false);
    SetText(purchaseScreenView.purchaseScreenDescText, category);
    Show(purchaseScreenView.purchaseScreenStatsHolder, false);
    Show(purchaseScreenView.purchaseScreenMapBonusHolder, false);
    Show(purchaseScreenView.purchaseScreenActiveChallengeHolder, false);

    if (DataManager::instance->RequestedItemIsRevealed(category, index)) {
        SetText(purchaseScreenView.purchaseScreenTitleText, GetNameWithTypeCategoryAndIndex(category, index));
        SetSprite(purchaseScreenView.purchaseScreenItemImage, Thumbnail(category, index));
        const bool map = category == "Map";
        // A map has no stats of its own, so its three bars get length 0 and the bonus text takes
        // their place.
        const ItemStats stats = StatsOf(category, index);  // zeros for a map
        if (map) {
            Show(purchaseScreenView.purchaseScreenMapBonusHolder, true);
            SetText(purchaseScreenView.purchaseScreenMapBonusText, MapBonusText(index));
        } else {
            Show(purchaseScreenView.purchaseScreenStatsHolder, true);
        }
        DataManager::FixImageSize(purchaseScreenView.purchaseScreenItemImage, 100, 100, false);
        SceneObject* bars[] = {purchaseScreenView.purchaseScreenStat1bar, purchaseScreenView.purchaseScreenStat2bar, purchaseScreenView.purchaseScreenStat3bar};
        for (int j = 0; j < 3; ++j) {
            const float v = static_cast<float>(stats[j]);
            Tint(bars[j], v >= 0.0f ? positiveStatColor : negativeStatColor);
            // The bar shows the size of the stat and the colour its sign: with statMax2 at 20, a
            // stat of -5 gives a quarter-length bar in the negative colour. A maximum of 0 gives
            // length 0 instead of a division by zero.
            ScaleBar(bars[j], rally::state.statMax2 != 0.0f ? std::fabs(v) / rally::state.statMax2 : 0.0f);
        }
        // Both fields must be set before UpdatePurchaseScreennButton, which takes no arguments and
        // compares exactly these two with the wallet.
        priceSelectedForPurchaseScreen = GetCostWithCategoryAndIndex(category, index);
        costTypeSelectedForPurchaseScreen = GetCostTypeWithCategoryAndIndex(category, index);
        UpdatePurchaseScreennButton();
        const std::string& type = costTypeSelectedForPurchaseScreen;
        const std::string price = std::to_string(priceSelectedForPurchaseScreen);
        if (type == "Currency" || type == "SpecialCurrency") {
            SceneObject* symbol = type == "Currency" ? purchaseScreenView.purchaseScreenCoinSymbol : purchaseScreenView.purchaseScreenDiamondSymbol;
            // The full number has to be in the text before FixTextAndCurrencyVisuals runs, as that
            // reads the value back from the text to shorten it and to place the symbol.
            SetText(purchaseScreenView.purchaseScreenPriceText, price);
            Show(symbol, true);
            FixTextAndCurrencyVisuals(purchaseScreenView.purchaseScreenPriceText, symbol);
        } else if (type == "IAP") {
            SetText(purchaseScreenView.purchaseScreenIapPriceText, price);
            // Overrides the tint just set by UpdatePurchaseScreennButton: a price in money does
            // not depend on the wallet.
            Tint(purchaseScreenView.purchaseScreenPurchaseButton, purchaseButtonCanAffordColor);
        }
        // The link check is a hook that may be unset, in which case no challenge is shown.
        if (isItemLinkedWithChallenge && isItemLinkedWithChallenge(category, index))
            Show(purchaseScreenView.purchaseScreenActiveChallengeHolder, true);
    }
    Show(purchaseScreenView.purchaseScreen, true);
    UpdatePlayButtonVisibility();
}

// Works from the stored price and type, so ClosePlugScreen can call it too and have the button
// follow a wallet that changed while the offers were up.
void CollectionManager::UpdatePurchaseScreennButton() {
    // Strictly less: a wallet holding exactly the price can afford the item.
    const bool short_ = progress::Economy::instance->wallet.Stored(costTypeSelectedForPurchaseScreen) < priceSelectedForPurchaseScreen;
    Tint(purchaseScreenView.purchaseScreenPurchaseButton, short_ ? purchaseButtonCantAffordColor : purchaseButtonCanAffordColor);
    // Coin packs cover coins only: an item priced otherwise is offered no pack.
    offerHooks.updatePurchaseScreenRecommendations(costTypeSelectedForPurchaseScreen == "Currency" ? priceSelectedForPurchaseScreen : 0);
}

// Checks the wallet, pays, marks the item owned and selects it, then redraws and closes. Price and
// type are looked up afresh from the remembered category and index, not taken from the fields that
// colour the button.
void CollectionManager::ConfirmPurchaseOnPurchaseScreen() {
    const std::string category = state.stringSelectedForPurchase;
    const int index = state.indexSelectedForPurhcase;
    const std::string* selectionKey = SelectionKey(category);
    // A category without a saved selection cannot be bought here; leaving now means nothing has
    // been charged yet.
    if (!selectionKey) return;
    const std::string type = GetCostTypeWithCategoryAndIndex(category, index);
    const int price = GetCostWithCategoryAndIndex(category, index);
    GameManager& gm = *GameManager::instance;
    progress::Wallet& wallet = progress::Economy::instance->wallet;
    if (wallet.Stored(type) < price) {
        // Whatever the price type, the player is sent to the coin offers.
        OpenPlugScreen("", "Currency");
        gm.ShowPopUpMessage(type == "SpecialCurrency" ? "not enough diamonds" : "not enough coins", 2.5f);
        PlayClip(&AudioManager::mildErrorSound, 1.0f);
        // The purchase screen stays open beneath the offers, so the player can try again after
        // getting more coins.
        return;
    }
    // The check above keeps the balance from going below zero: 500 stored against a price of 500
    // leaves 0.
    if (const std::optional<progress::Currency> c = progress::ParseCurrency(type)) wallet.Add(*c, -price);
    // Ownership and selection are written before UpdateCollection, because DrawElement reads both;
    // redrawn earlier, the item would still show its buy button.
    MarkItemOwned(category, index);
    host_.prefs.SetInt(*selectionKey, index);
    if (category == "Racket") Trigger(menuPlayerAnimator, "Check1");
    UpdateCollection(category);
    UpdateStatsAndGraphics(true, true);
    PlayClip(&AudioManager::purchaseSound, 0.6f);
    ClosePurchaseScreen();
}

// The state is set first so that the play button comes back at once, while the screen itself stays
// for its closing animation.
void CollectionManager::ClosePurchaseScreen() {
    SetState(purchaseScreenView.purchaseScreen, 1);
    UpdatePlayButtonVisibility();
    host_.sequencer.Start("ClosePurchaseScreenOrder", ClosePurchaseScreenOrder());
}

host::Sequence CollectionManager::ClosePurchaseScreenOrder() {
    // Half a second for the way out; hiding the screen at once would cut it off.
    co_await host::WaitSeconds{0.5f};
    Show(purchaseScreenView.purchaseScreen, false);
}
