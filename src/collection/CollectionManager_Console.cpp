// The collection's fields and operations by name, for scripts and the console.
#include "collection/CollectionManager.h"

void CollectionManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "CollectionManager");
    TR_FIELDS(r, state.currentRacket, state.currentBall, state.currentMap, state.currentCharacter);
    TR_FIELDS(r, state.stringSelectedForPurchase, state.indexSelectedForPurhcase);
    TR_FIELDS(r, state.newCharacters, state.newRackets, state.newBalls, state.newStoreItems, state.newMaps);
    RegisterCatalogue(r);

    TR_FIELDS(r, listElementTemplate, characterListHolder, racketListHolder, ballsListHolder, mapListHolder);
    TR_FIELDS(r, unlockCardsHolder, collectionPanel, characterView, racketsView, ballsView, mapsView, storeView);
    TR_FIELDS(r, storeListHolder, bottomButtonsHolder, collectionTitleText, collectionOwnsText, menuPlayerAnimator);
    TR_FIELDS(r, menuHeadImage, menuHeadOutlineImage, menuTorsoImage, menuLeftLeg1image, menuRightLeg1image);
    TR_FIELDS(r, menuRackeImage, menuRacketOutlineImage, menuBallImage, menuCurrentRacketImage, menuCurrentBallImage);
    TR_FIELDS(r, worldHandBallSr, menuStat1bar, menuStat2bar, menuStat3bar, menuSuperStat1bar, menuSuperStat2bar);
    TR_FIELDS(r, menuSuperStat3bar, menuRangeRing, charactersNewBall, racketsNewBall, ballsNewBall, mapsNewBall);
    TR_FIELDS(r, storeItemsNewBall, unlockScreen, unlockScreenBubblesHolder, unlockScreenCategoryText);
    TR_FIELDS(r, unlockScreenCornerText, endScreenCornerText, endScreenCornerFlash, endScreenCornerNewUnlocksText);
    TR_FIELDS(r, challengeScreenCornerText, challengeScreenCornerFlash);
    purchaseScreenView.Register(r);

    TR_FIELDS(r, selectedHeight, unselectedHeight, unlockStrings, cornerTabSelectedSprite, cornerTabUnselectedSprite);
    TR_FIELDS(r, regularTabSelectedSprite, regularTabUnselectedSprite);
    TR_FIELDS(r, selectedTabColor, unselectedTabColor, elementRegularColor, elementSelectedColor, elementHiddenColor);
    TR_FIELDS(r, ownedItemImageColor, notOwnedItemImageColor, positiveStatColor, negativeStatColor);
    TR_FIELDS(r, purchaseButtonNormalColor, purchaseButtonUnavailableColor, purchaseButtonCanAffordColor);
    TR_FIELDS(r, purchaseButtonCantAffordColor);
    TR_FIELDS(r, currentMenuStat1visual, currentMenuStat2visual, currentMenuStat3visual, menuRangeRingVisual);
    TR_FIELDS(r, menuPlayerAnimatorTimer, oldPlugScreenTimer);
    RegisterOffers(r);
    TR_FIELDS(r, priceSelectedForPurchaseScreen, costTypeSelectedForPurchaseScreen, currentShowcasedUnlock);
    TR_FIELDS(r, currentSelectedUnlock, cardAtState3);

    TR_METHOD(r, GetCostWithCategoryAndIndex);
    TR_METHOD(r, GetCostTypeWithCategoryAndIndex);
    TR_METHOD(r, GetNameWithTypeCategoryAndIndex);
    TR_METHOD(r, GetCurrentBestUnlockedMap);
    TR_METHOD(r, UpdateStatsAndGraphics);
    TR_METHOD(r, OpenTab);
    TR_METHOD(r, OpenCollection);
    TR_METHOD(r, CloseCollection);
    TR_METHOD(r, HighlightTab);
    TR_METHOD(r, UpdateNewBalls);
    r.Method("ChangeNewBallAmounts", [this](std::string type, int amount) { ChangeNewBallAmounts(type, amount, nullptr); });
    TR_METHOD(r, UpdateCollection);
    r.Op("ClickedCollectionElement", [this](const std::vector<host::Arg>& a, std::string& error) {
        // The parent by its scene object's name, as a list holder's field reads; an object that is
        // no list holder, or no object at all, makes the tap do nothing.
        int index = 0;
        bool purchase = false;
        if (!host::ArgAs<int>::From(a[1], index)) error = "argument 2 '" + a[1].text + "' is not an integer";
        else if (!host::ArgAs<bool>::From(a[2], purchase)) error = "argument 3 '" + a[2].text + "' is not true or false";
        else ClickedCollectionElement(host_.scene.Find(a[0].text), index, purchase);
        return host::Value();
    }, 3);
    TR_METHOD(r, OpenPurchaseScreen);
    TR_METHOD(r, UpdatePurchaseScreennButton);
    TR_METHOD(r, ConfirmPurchaseOnPurchaseScreen);
    TR_METHOD(r, ClosePurchaseScreen);
    TR_METHOD(r, AddLevelToUnlocks);
    TR_METHOD(r, AddHiscoresToUnlocks);
    TR_METHOD(r, AddToUnlocks);
    TR_METHOD(r, CheckForUnlocks);
    TR_METHOD(r, OpenUnlocksScreen);
    TR_METHOD(r, ActionFromUnlock);
    TR_METHOD(r, UnlocksNext);
    TR_METHOD(r, CloseUnlocks);
    TR_METHOD(r, HandleCornerClaimStuff);
}

// The catalogue's lists, read-only.
void CollectionManager::RegisterCatalogue(host::Registrar& r) {
    const Catalogue& c = catalogue;
    TR_FIELDS(r, c.characterNames, c.characterThumbnails, c.characterPrices, c.characterPriceTypes);
    TR_FIELDS(r, c.characterLevelRequirements, c.characterStat1s, c.characterStat2s, c.characterStat3s);
    TR_FIELDS(r, c.characterHeadSprites, c.characterShirtColors, c.characterShortsColor);
    TR_FIELDS(r, c.racketNames, c.racketThumbnails, c.racketPrices, c.racketPriceTypes, c.racketLevelRequirement);
    TR_FIELDS(r, c.racketStat1s, c.racketStat2s, c.racketStat3s, c.racketSprites, c.racketSounds, c.racketSoundVolumes);
    TR_FIELDS(r, c.ballNames, c.ballThumbnails, c.ballPrices, c.ballPriceTypes, c.ballLevelRequirement);
    TR_FIELDS(r, c.ballStat1s, c.ballStat2s, c.ballStat3s, c.ballSprites, c.ballBounceSounds, c.ballHitSounds);
    TR_FIELDS(r, c.mapNames, c.mapThumbnails, c.mapPrices, c.mapPriceTypes, c.mapLevelRequirement);
}
