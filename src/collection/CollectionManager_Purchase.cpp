// The purchase screen: one revealed item the player does not own, its price and the buy button.
#include <cmath>

#include "collection/CollectionManager.h"
#include "collection/SceneParts.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using namespace collectionparts;
using host::SceneObject;

void CollectionManager::OpenPurchaseScreen(const std::string& category, int index) {
    stringSelectedForPurchase = category;
    indexSelectedForPurhcase = index;
    SetText(purchaseScreenPriceText, "");
    SetText(purchaseScreenIapPriceText, "");
    Show(purchaseScreenCoinSymbol, false);
    Show(purchaseScreenDiamondSymbol, false);
    SetText(purchaseScreenDescText, category);
    Show(purchaseScreenStatsHolder, false);
    Show(purchaseScreenMapBonusHolder, false);
    Show(purchaseScreenActiveChallengeHolder, false);

    if (RequestedItemIsRevealed(category, index)) {
        SetText(purchaseScreenTitleText, GetNameWithTypeCategoryAndIndex(category, index));
        SetSprite(purchaseScreenItemImage, Thumbnail(category, index));
        const bool map = category == "Map";
        const ItemStats stats = StatsOf(category, index);  // zeros for a map
        if (map) {
            Show(purchaseScreenMapBonusHolder, true);
            SetText(purchaseScreenMapBonusText, MapBonusText(index));
        } else {
            Show(purchaseScreenStatsHolder, true);
        }
        DataManager::FixImageSize(purchaseScreenItemImage, 100, 100, false);
        SceneObject* bars[] = {purchaseScreenStat1bar, purchaseScreenStat2bar, purchaseScreenStat3bar};
        for (int j = 0; j < 3; ++j) {
            const float v = static_cast<float>(stats.values[j]);
            Tint(bars[j], v >= 0.0f ? positiveStatColor : negativeStatColor);
            ScaleBar(bars[j], GameManager::statMax2 != 0.0f ? std::fabs(v) / GameManager::statMax2 : 0.0f);
        }
        priceSelectedForPurchaseScreen = GetCostWithCategoryAndIndex(category, index);
        costTypeSelectedForPurchaseScreen = GetCostTypeWithCategoryAndIndex(category, index);
        UpdatePurchaseScreennButton();
        const std::string& type = costTypeSelectedForPurchaseScreen;
        const std::string price = std::to_string(priceSelectedForPurchaseScreen);
        if (type == "Currency" || type == "SpecialCurrency") {
            SceneObject* symbol = type == "Currency" ? purchaseScreenCoinSymbol : purchaseScreenDiamondSymbol;
            SetText(purchaseScreenPriceText, price);
            Show(symbol, true);
            FixTextAndCurrencyVisuals(purchaseScreenPriceText, symbol);
        } else if (type == "IAP") {
            SetText(purchaseScreenIapPriceText, price);
            Tint(purchaseScreenPurchaseButton, purchaseButtonCanAffordColor);
        }
        if (isItemLinkedWithChallenge && isItemLinkedWithChallenge(category, index))
            Show(purchaseScreenActiveChallengeHolder, true);
    }
    Show(purchaseScreen, true);
}

void CollectionManager::UpdatePurchaseScreennButton() {
    const bool short_ = GameManager::instance->RequestAmount(costTypeSelectedForPurchaseScreen) < priceSelectedForPurchaseScreen;
    Tint(purchaseScreenPurchaseButton, short_ ? purchaseButtonCantAffordColor : purchaseButtonCanAffordColor);
}

void CollectionManager::ConfirmPurchaseOnPurchaseScreen() {
    const std::string category = stringSelectedForPurchase;
    const int index = indexSelectedForPurhcase;
    const std::string* selectionKey = SelectionKey(category);
    if (!selectionKey) return;
    const std::string type = GetCostTypeWithCategoryAndIndex(category, index);
    const int price = GetCostWithCategoryAndIndex(category, index);
    GameManager& gm = *GameManager::instance;
    if (gm.RequestAmount(type) < price) {
        // The offers of coins come with the offer screen; until then the refusal is told.
        gm.ShowPopUpMessage(type == "SpecialCurrency" ? "not enough diamonds" : "not enough coins", 2.5f);
        PlayClip(&AudioManager::mildErrorSound, 1.0f);
        return;
    }
    gm.ModifyAmount(type, -price);
    MarkItemOwned(category, index);
    host_.prefs.SetInt(*selectionKey, index);
    if (category == "Racket") Trigger(menuPlayerAnimator, "Check1");
    UpdateCollection(category);
    UpdateStatsAndGraphics(true, true);
    PlayClip(&AudioManager::purchaseSound, 0.6f);
    ClosePurchaseScreen();
}

void CollectionManager::ClosePurchaseScreen() {
    SetState(purchaseScreen, 1);
    host_.sequencer.Start("ClosePurchaseScreenOrder", ClosePurchaseScreenOrder());
}

host::Sequence CollectionManager::ClosePurchaseScreenOrder() {
    co_await host::WaitSeconds{0.5f};
    Show(purchaseScreen, false);
}
