// The collection's fields and operations by name, for scripts and the console.
#include "collection/CollectionManager.h"

namespace {

host::Value HexList(const std::vector<host::Color>& colors) {
    std::vector<std::string> hex;
    for (const host::Color& c : colors) hex.push_back(c.Hex());
    return host::Value(hex);
}

void ColorField(host::Registry& r, const std::string& name, host::Color& ref) {
    r.Field(name, [&ref] { return host::Value(ref.Hex()); },
            [&ref](const std::string& text) { return host::ParseColor(text, ref); });
}

}  // namespace

void CollectionManager::Register(host::Registry& r) {
    const std::string p = "CollectionManager.";
    r.Field(p + "currentRacket", currentRacket);
    r.Field(p + "currentBall", currentBall);
    r.Field(p + "currentMap", currentMap);
    r.Field(p + "currentCharacter", currentCharacter);
    r.Field(p + "stringSelectedForPurchase", stringSelectedForPurchase);
    r.Field(p + "indexSelectedForPurhcase", indexSelectedForPurhcase);
    r.Field(p + "newCharacters", newCharacters);
    r.Field(p + "newRackets", newRackets);
    r.Field(p + "newBalls", newBalls);
    r.Field(p + "newStoreItems", newStoreItems);
    r.Field(p + "newMaps", newMaps);

    Catalogue& c = catalogue;
    r.Field(p + "characterNames", c.characterNames);
    r.Field(p + "characterThumbnails", c.characterThumbnails);
    r.Field(p + "characterPrices", c.characterPrices);
    r.Field(p + "characterPriceTypes", c.characterPriceTypes);
    r.Field(p + "characterLevelRequirements", c.characterLevelRequirements);
    r.Field(p + "characterStat1s", c.characterStat1s);
    r.Field(p + "characterStat2s", c.characterStat2s);
    r.Field(p + "characterStat3s", c.characterStat3s);
    r.Field(p + "characterHeadSprites", c.characterHeadSprites);
    r.Field(p + "characterShirtColors", [&c] { return HexList(c.characterShirtColors); });
    r.Field(p + "characterShortsColor", [&c] { return HexList(c.characterShortsColor); });
    r.Field(p + "racketNames", c.racketNames);
    r.Field(p + "racketThumbnails", c.racketThumbnails);
    r.Field(p + "racketPrices", c.racketPrices);
    r.Field(p + "racketPriceTypes", c.racketPriceTypes);
    r.Field(p + "racketLevelRequirement", c.racketLevelRequirement);
    r.Field(p + "racketStat1s", c.racketStat1s);
    r.Field(p + "racketStat2s", c.racketStat2s);
    r.Field(p + "racketStat3s", c.racketStat3s);
    r.Field(p + "racketSprites", c.racketSprites);
    r.Field(p + "racketSounds", c.racketSounds);
    r.Field(p + "racketSoundVolumes", c.racketSoundVolumes);
    r.Field(p + "ballNames", c.ballNames);
    r.Field(p + "ballThumbnails", c.ballThumbnails);
    r.Field(p + "ballPrices", c.ballPrices);
    r.Field(p + "ballPriceTypes", c.ballPriceTypes);
    r.Field(p + "ballLevelRequirement", c.ballLevelRequirement);
    r.Field(p + "ballStat1s", c.ballStat1s);
    r.Field(p + "ballStat2s", c.ballStat2s);
    r.Field(p + "ballStat3s", c.ballStat3s);
    r.Field(p + "ballSprites", c.ballSprites);
    r.Field(p + "ballBounceSounds", c.ballBounceSounds);
    r.Field(p + "ballHitSounds", c.ballHitSounds);
    r.Field(p + "mapNames", c.mapNames);
    r.Field(p + "mapThumbnails", c.mapThumbnails);
    r.Field(p + "mapPrices", c.mapPrices);
    r.Field(p + "mapPriceTypes", c.mapPriceTypes);
    r.Field(p + "mapLevelRequirement", c.mapLevelRequirement);

    for (auto [name, ref] : std::initializer_list<std::pair<const char*, host::SceneObject**>>{
             {"listElementTemplate", &listElementTemplate},
             {"characterListHolder", &characterListHolder},
             {"racketListHolder", &racketListHolder},
             {"ballsListHolder", &ballsListHolder},
             {"mapListHolder", &mapListHolder},
             {"unlockCardsHolder", &unlockCardsHolder},
             {"characterView", &characterView},
             {"racketsView", &racketsView},
             {"ballsView", &ballsView},
             {"mapsView", &mapsView},
             {"storeView", &storeView},
             {"storeListHolder", &storeListHolder},
             {"bottomButtonsHolder", &bottomButtonsHolder},
             {"collectionTitleText", &collectionTitleText},
             {"collectionOwnsText", &collectionOwnsText},
             {"menuPlayerAnimator", &menuPlayerAnimator},
             {"menuHeadImage", &menuHeadImage},
             {"menuHeadOutlineImage", &menuHeadOutlineImage},
             {"menuTorsoImage", &menuTorsoImage},
             {"menuLeftLeg1image", &menuLeftLeg1image},
             {"menuRightLeg1image", &menuRightLeg1image},
             {"menuRackeImage", &menuRackeImage},
             {"menuRacketOutlineImage", &menuRacketOutlineImage},
             {"menuBallImage", &menuBallImage},
             {"menuCurrentRacketImage", &menuCurrentRacketImage},
             {"menuCurrentBallImage", &menuCurrentBallImage},
             {"worldHandBallSr", &worldHandBallSr},
             {"menuStat1bar", &menuStat1bar},
             {"menuStat2bar", &menuStat2bar},
             {"menuStat3bar", &menuStat3bar},
             {"menuSuperStat1bar", &menuSuperStat1bar},
             {"menuSuperStat2bar", &menuSuperStat2bar},
             {"menuSuperStat3bar", &menuSuperStat3bar},
             {"menuRangeRing", &menuRangeRing},
             {"charactersNewBall", &charactersNewBall},
             {"racketsNewBall", &racketsNewBall},
             {"ballsNewBall", &ballsNewBall},
             {"mapsNewBall", &mapsNewBall},
             {"storeItemsNewBall", &storeItemsNewBall},
             {"unlockScreen", &unlockScreen},
             {"unlockScreenBubblesHolder", &unlockScreenBubblesHolder},
             {"unlockScreenCategoryText", &unlockScreenCategoryText},
             {"unlockScreenCornerText", &unlockScreenCornerText},
             {"endScreenCornerText", &endScreenCornerText},
             {"endScreenCornerFlash", &endScreenCornerFlash},
             {"endScreenCornerNewUnlocksText", &endScreenCornerNewUnlocksText},
             {"challengeScreenCornerText", &challengeScreenCornerText},
             {"challengeScreenCornerFlash", &challengeScreenCornerFlash},
         })
        r.Field(p + name, *ref);
    host::Registrar screens(r, "CollectionManager");
    purchaseScreenView.Register(screens);

    r.Field(p + "selectedHeight", selectedHeight);
    r.Field(p + "unselectedHeight", unselectedHeight);
    r.Field(p + "unlockStrings", unlockStrings);
    r.Field(p + "cornerTabSelectedSprite", cornerTabSelectedSprite);
    r.Field(p + "cornerTabUnselectedSprite", cornerTabUnselectedSprite);
    r.Field(p + "regularTabSelectedSprite", regularTabSelectedSprite);
    r.Field(p + "regularTabUnselectedSprite", regularTabUnselectedSprite);
    for (auto [name, ref] : std::initializer_list<std::pair<const char*, host::Color*>>{
             {"selectedTabColor", &selectedTabColor},
             {"unselectedTabColor", &unselectedTabColor},
             {"elementRegularColor", &elementRegularColor},
             {"elementSelectedColor", &elementSelectedColor},
             {"elementHiddenColor", &elementHiddenColor},
             {"ownedItemImageColor", &ownedItemImageColor},
             {"notOwnedItemImageColor", &notOwnedItemImageColor},
             {"positiveStatColor", &positiveStatColor},
             {"negativeStatColor", &negativeStatColor},
             {"purchaseButtonNormalColor", &purchaseButtonNormalColor},
             {"purchaseButtonUnavailableColor", &purchaseButtonUnavailableColor},
             {"purchaseButtonCanAffordColor", &purchaseButtonCanAffordColor},
             {"purchaseButtonCantAffordColor", &purchaseButtonCantAffordColor},
         })
        ColorField(r, p + name, *ref);
    r.Field(p + "currentMenuStat1visual", currentMenuStat1visual);
    r.Field(p + "currentMenuStat2visual", currentMenuStat2visual);
    r.Field(p + "currentMenuStat3visual", currentMenuStat3visual);
    r.Field(p + "menuRangeRingVisual", menuRangeRingVisual);
    r.Field(p + "menuPlayerAnimatorTimer", menuPlayerAnimatorTimer);
    r.Field(p + "oldPlugScreenTimer", oldPlugScreenTimer);
    host::Registrar offers(r, "CollectionManager");
    RegisterOffers(offers);
    r.Field(p + "priceSelectedForPurchaseScreen", priceSelectedForPurchaseScreen);
    r.Field(p + "costTypeSelectedForPurchaseScreen", costTypeSelectedForPurchaseScreen);
    r.Field(p + "currentShowcasedUnlock", currentShowcasedUnlock);
    r.Field(p + "currentSelectedUnlock", currentSelectedUnlock);
    r.Field(p + "cardAtState3", cardAtState3);

    r.Method(p + "GetCostWithCategoryAndIndex", [this](std::string c, int i) { return GetCostWithCategoryAndIndex(c, i); });
    r.Method(p + "GetCostTypeWithCategoryAndIndex",
             [this](std::string c, int i) { return GetCostTypeWithCategoryAndIndex(c, i); });
    r.Method(p + "GetNameWithTypeCategoryAndIndex",
             [this](std::string c, int i) { return GetNameWithTypeCategoryAndIndex(c, i); });
    r.Method(p + "GetCurrentBestUnlockedMap", [this] { return GetCurrentBestUnlockedMap(); });
    r.Method(p + "UpdateStatsAndGraphics", [this](bool stats, bool graphics) { UpdateStatsAndGraphics(stats, graphics); });
    r.Method(p + "OpenTab", [this](int num) { OpenTab(num); });
    r.Method(p + "HighlightTab", [this](int num) { HighlightTab(num); });
    r.Method(p + "UpdateNewBalls", [this] { UpdateNewBalls(); });
    r.Method(p + "ChangeNewBallAmounts", [this](std::string type, int amount) { ChangeNewBallAmounts(type, amount, nullptr); });
    r.Method(p + "UpdateCollection", [this](std::string type) { UpdateCollection(type); });
    r.Op(p + "ClickedCollectionElement", [this](const std::vector<host::Arg>& a, std::string& error) {
        // The parent by its scene object's name, as a list holder's field reads; an object that is
        // no list holder, or no object at all, makes the tap do nothing.
        int index = 0;
        bool purchase = false;
        if (!host::ArgAs<int>::From(a[1], index)) error = "argument 2 '" + a[1].text + "' is not an integer";
        else if (!host::ArgAs<bool>::From(a[2], purchase)) error = "argument 3 '" + a[2].text + "' is not true or false";
        else ClickedCollectionElement(host_.scene.Find(a[0].text), index, purchase);
        return host::Value();
    }, 3);
    r.Method(p + "OpenPurchaseScreen", [this](std::string c, int i) { OpenPurchaseScreen(c, i); });
    r.Method(p + "UpdatePurchaseScreennButton", [this] { UpdatePurchaseScreennButton(); });
    r.Method(p + "ConfirmPurchaseOnPurchaseScreen", [this] { ConfirmPurchaseOnPurchaseScreen(); });
    r.Method(p + "ClosePurchaseScreen", [this] { ClosePurchaseScreen(); });
    r.Method(p + "AddLevelToUnlocks", [this](int level) { AddLevelToUnlocks(level); });
    r.Method(p + "AddHiscoresToUnlocks", [this](int oldScore, int newScore) { AddHiscoresToUnlocks(oldScore, newScore); });
    r.Method(p + "AddToUnlocks", [this](std::string item) { AddToUnlocks(item); });
    r.Method(p + "CheckForUnlocks", [this] { return CheckForUnlocks(); });
    r.Method(p + "OpenUnlocksScreen", [this] { OpenUnlocksScreen(); });
    r.Method(p + "ActionFromUnlock", [this] { ActionFromUnlock(); });
    r.Method(p + "UnlocksNext", [this] { UnlocksNext(); });
    r.Method(p + "CloseUnlocks", [this] { CloseUnlocks(); });
    r.Method(p + "HandleCornerClaimStuff", [this] { HandleCornerClaimStuff(); });
    r.Method(p + "HitBackButton", [this] { return HitBackButton(); });
}
