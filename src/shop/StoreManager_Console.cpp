// What the console can read, set and call on the store and its gift's bubbles.
#include "shop/StoreManager.h"

namespace {

// Names must match exactly: "finished" in lower case counts as Failed. The handlers reward only
// Finished, so Skipped and Failed have the same effect there, which is just to release the ad
// lock.
host::AdResult ParseAdResult(const std::string& name) {
    if (name == "Finished") return host::AdResult::Finished;
    if (name == "Skipped") return host::AdResult::Skipped;
    return host::AdResult::Failed;  // anything else pays nothing
}

}  // namespace

void StoreManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "StoreManager");
    RegisterViews(r);
    RegisterGift(r);
    // The pool is a fixed array inside the manager, so every bubble can be registered before
    // MakeBubblePool has created its scene objects. WireBubble later assigns into these same
    // elements instead of replacing them.
    for (size_t k = 0; k < bubbles_.size(); ++k) {
        host::Registrar bubble(registry, "RewardBubbleScript", k);
        bubbles_[k].Register(bubble);
    }
}

void StoreManager::RegisterViews(host::Registrar& r) {
    TR_FIELDS(r, iapPriceUnlimitedLives, iapPriceDoubleXp, iapPriceDoubleCoins, iapPriceSafetyNet);
    TR_FIELDS(r, iapPriceDiamondPack1, iapPriceCoinPack1, iapPriceCoinPack2, iapPriceCoinPack3);
    TR_FIELDS(r, iapPriceChallengeSlot2, iapPriceChallengeSlot3, currencyOfPlayer);
    TR_FIELDS(r, clickPreventer, storeUnlimitedLivesHolder, storeFillLivesHolder, storeDoubleXpHolder);
    TR_FIELDS(r, storeDoubleCoinsHolder, storeSafetyNetHolder, fullScreenStoreUnlimitedLivesHolder);
    TR_FIELDS(r, fullScreenStoreFillLivesHolder, fullScreenStoreDoubleXpHolder, fullScreenStoreDoubleCoinsHolder);
    TR_FIELDS(r, fullScreenStoreSafetyNetHolder, storeUnlimitedLivesPriceText, storeDoubleXpPriceText);
    TR_FIELDS(r, storeDoubleCoinsPriceText, storeSafetyNetPriceText, storeCoinPack1priceText, storeCoinPack2priceText);
    TR_FIELDS(r, storeCoinPack3priceText, storeDiamondPack1priceText, fullScreenStoreUnlimitedLivesPriceText);
    TR_FIELDS(r, fullScreenStoreDoubleXpPriceText, fullScreenStoreDoubleCoinsPriceText, fullScreenStoreSafetyNetPriceText);
    TR_FIELDS(r, fullScreenStoreCoinPack1priceText, fullScreenStoreCoinPack2priceText, fullScreenStoreCoinPack3priceText);
    // While adCheatPreventerIsOn is true, every ShowAdFor call returns at once; the result
    // handlers clear it.
    TR_FIELDS(r, fullScreenStoreDiamondPack1priceText, storeAdsInfoAnimator, gamesSinceAd, adCheatPreventerIsOn);
    TR_FIELDS(r, topBarLivesNoUnlimited, topBarUnlimitedLives, purchaseScreenRecommendation);
    TR_FIELDS(r, purchaseScreenRecommendationAmount, selectedItemForPurchaseScreenPlug, purchasesObject);
    TR_FIELDS(r, fullScreenStoreScreen, storeView, challengeSlot2priceText, challengeSlot3priceText);
    TR_FIELDS(r, endScreenContinueButtonHolder, endScreenPlugButtonHolder, endScreenCornerStoreText);

    TR_METHOD(r, UpdateStoreView);
    TR_METHOD(r, GetPriceWithIdentifier);
    TR_METHOD(r, DoubleCheckIapPrices);
    TR_METHOD(r, UpdateUnlimitedLivesRelated);
    TR_METHOD(r, OpenFullScreenStore);
    TR_METHOD(r, CloseFullScreenStore);
    TR_ORDER(r, host_.sequencer, CloseFullScreenStoreOrder);
    TR_METHOD(r, HandleEndscreenGiftStuff);
    TR_METHOD(r, ShowAdForCoins);
    TR_METHOD(r, ShowAdForDiamonds);
    TR_METHOD(r, ShowAdForContinueGame);
    TR_METHOD(r, ShowAdForTriple);
    // The handlers by the result's name: "Finished", "Skipped" or "Failed".
    r.Method("HandleShowResultCoins", [this](std::string result) { HandleShowResultCoins(ParseAdResult(result)); });
    r.Method("HandleShowResultDiamonds", [this](std::string result) { HandleShowResultDiamonds(ParseAdResult(result)); });
    // Finished continues the run only if its one continue is unused and no game is on. Whatever
    // the result, the click preventer is hidden again.
    r.Method("HandleShowResultContinueGame",
             [this](std::string result) { HandleShowResultContinueGame(ParseAdResult(result)); });
    r.Method("HandleShowResultTriple", [this](std::string result) { HandleShowResultTriple(ParseAdResult(result)); });
    // The score weighs the run: 76 or more adds 4 to gamesSinceAd, 16 to 75 adds 2, 2 to 15 adds
    // 1. The ad needs a count above 3 and a one in three draw, so a single run of 80 can be
    // enough.
    TR_METHOD(r, ShowMidRoll);
    TR_METHOD(r, SafetyNetWithDiamonds);
    TR_METHOD(r, FillLivesWithDiamonds);
    TR_METHOD(r, HandleDiamondPurchase);
    TR_METHOD(r, HandleCoinPurchase);
    TR_METHOD(r, UpdatePurchaseScreenRecommendations);
    TR_METHOD(r, PurchaseFromPurchaseScreenRecommendation);
}

void StoreManager::RegisterGift(host::Registrar& r) {
    // giftRewards and giftRewardAmounts are read in pairs by index, so set them to equal lengths.
    // The gift finishes when bubblesCollected equals the number of rewards.
    TR_FIELDS(r, giftScreen, giftBubbles, instantiatedBubbles, giftRewards, giftRewardAmounts, bubblesCollected);
    TR_FIELDS(r, collectedTitleText, giftScreenCornerText, bubblePositions3, bubblePositions4, bubblePositions5);
    // giftOpeningInProgress blocks both opening and closing the gift screen, and Update rolls the
    // totals only while it is true.
    TR_FIELDS(r, tempPosList, giftOpeningInProgress, justOpenedGift, giftCollectedXp, giftCollectedCoins);
    TR_FIELDS(r, giftCollectedDiamonds, giftCollectedXpVisualAmount, giftCollectedCoinsVisualAmount);
    TR_FIELDS(r, giftCollectedDiamondVisualAmount, giftCollectedXpAmountText, giftCollectedCoinAmountText);
    TR_FIELDS(r, giftCollectedDiamondText, tripleRewardButton, menuStoreNewBall, giftFreeObjects, giftDiamondsObjects);

    TR_METHOD(r, UpdateFreeGiftStuff);
    TR_METHOD(r, OpenGiftScreen);
    // Called directly, this rolls and shows a gift without charging diamonds, restarting the free
    // clock or writing a journal entry; OpenGiftScreen adds those steps.
    TR_METHOD(r, OpenGift);
    TR_METHOD(r, CollectBubble);
    TR_METHOD(r, GiftScreenBackgroundClick);
    TR_METHOD(r, CloseGiftScreen);
    TR_METHOD(r, TripleGiftReward);
    // Pays at once, while TripleGiftReward goes through the ad. With 10 coins collected it adds 20
    // and sets the total to 30; a second call would add 60.
    TR_METHOD(r, TripleRewardSuccess);
    TR_ORDER(r, host_.sequencer, OpenGiftOrder);
    // The bubble by its place under giftBubbles.
    r.Method("SpawnBubbles", [this](int index, float time) {
        // The sign is tested before the cast, since -1 would become a huge size_t. A null bubble
        // is not positioned, and SpawnBubbles checks the index again before reading the rewards.
        host::SceneObject* bubble = giftBubbles && index >= 0 ? giftBubbles->Child(static_cast<size_t>(index)) : nullptr;
        host_.sequencer.Start("SpawnBubbles", SpawnBubbles(bubble, time, index));
    });
    // Sets justOpenedGift after 0.8 seconds, so that the next background click shows the summary
    // and a further one closes the screen.
    TR_ORDER(r, host_.sequencer, FinishOpeningGift);
    TR_ORDER(r, host_.sequencer, CloseGiftScreenOrder);
}
