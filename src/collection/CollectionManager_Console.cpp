// The collection's fields and operations by name, for scripts and the console.
#include "collection/CollectionManager.h"

// Publishes the collection under one console prefix, "CollectionManager", so scripts can read its
// fields and call its operations. Register creates the registrar and passes it to the catalogue,
// the purchase screen view and the offers, which add their own names through it. Plain fields and
// methods go in by macro; a hand-written lambda stands in where an operation takes a scene object
// pointer, which console text can't carry. Catalogue rows are turned into columns, one list per
// field. The lambdas hold this, so the collection must outlive any call made through them.
void CollectionManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "CollectionManager");
    // These four are copies of the store's selection. UpdateStatsAndGraphics starts with
    // ReadSelection, which loads them again from the selection keys, so a value set here by hand
    // lasts only until that next runs.
    TR_FIELDS(r, state.currentRacket, state.currentBall, state.currentMap, state.currentCharacter);
    TR_FIELDS(r, state.stringSelectedForPurchase, state.indexSelectedForPurhcase);
    TR_FIELDS(r, state.newCharacters, state.newRackets, state.newBalls, state.newStoreItems, state.newMaps);
    // The catalogue keeps one struct per item, so its values go through a helper that splits the
    // rows into lists.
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
    // The view gets this same registrar, so its names join the collection's own and must not clash
    // with them.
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
    // The console gives only the type and the amount; the source object is passed as null, since
    // no tapped element stands behind such a call.
    r.Method("ChangeNewBallAmounts", [this](std::string type, int amount) { ChangeNewBallAmounts(type, amount, nullptr); });
    TR_METHOD(r, UpdateCollection);
    // The handler reads a[0] to a[2], in step with the 3 given at the end; a change to one needs
    // the other changed too.
    r.Op("ClickedCollectionElement", [this](const std::vector<host::Arg>& a, std::string& error) {
        // The parent by its scene object's name, as a list holder's field reads; an object that is
        // no list holder, or no object at all, makes the tap do nothing.
        int index = 0;
        bool purchase = false;
        // Messages count arguments from 1, so a[1] is "argument 2". The checks form one chain:
        // with both values bad only the index is reported, and the tap happens only when both
        // convert.
        if (!host::ArgAs<int>::From(a[1], index)) error = "argument 2 '" + a[1].text + "' is not an integer";
        else if (!host::ArgAs<bool>::From(a[2], purchase)) error = "argument 3 '" + a[2].text + "' is not true or false";
        else ClickedCollectionElement(host_.scene.Find(a[0].text), index, purchase);
        // The same empty value comes back on success and on failure; only the error text tells
        // them apart.
        return host::Value();
    }, 3);
    TR_METHOD(r, OpenPurchaseScreen);
    TR_METHOD(r, UpdatePurchaseScreennButton);
    TR_METHOD(r, ConfirmPurchaseOnPurchaseScreen);
    TR_METHOD(r, ClosePurchaseScreen);
    // Takes the number OnLevelReached passes, one above playerLevel as the game counts it:
    // reaching playerLevel 4 queues level 5.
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

namespace {

// The console's names for the lists of a category's common fields.
struct CommonColumns {
    // The callers fill these by position. All five have the same type, so two swapped names would
    // still compile and publish each list under the other's name.
    const char* names;
    const char* thumbnails;
    const char* prices;
    const char* priceTypes;
    const char* requirements;
};

// Reads through pointers to ItemCommon's members, so one template serves characters, rackets,
// balls and maps; a new row type must have ItemCommon as its base.
template <class Item>
void RegisterCommon(host::Registrar& r, const std::vector<Item>& rows, const CommonColumns& columns) {
    r.Field(columns.names, host::Column(rows, &ItemCommon::name));
    r.Field(columns.thumbnails, host::Column(rows, &ItemCommon::thumbnail));
    r.Field(columns.prices, host::Column(rows, &ItemCommon::price));
    r.Field(columns.priceTypes, host::Column(rows, &ItemCommon::priceType));
    r.Field(columns.requirements, host::Column(rows, &ItemCommon::levelRequirement));
}

// Agility, strength and reach, one list each.
template <class Item>
void RegisterStats(host::Registrar& r, const std::vector<Item>& rows, const std::array<const char*, 3>& columns) {
    // j is captured by value so that each column keeps its own index after the loop moves on. The
    // index counts from 0 and the console names from 1: for rackets, j = 1 puts stats[1] under
    // "racketStat2s".
    for (size_t j = 0; j < columns.size(); ++j)
        r.Field(columns[j], host::Column(rows, [j](const Item& item) { return item.stats[j]; }));
}

}  // namespace

// The catalogue's rows as the console's read-only lists, one a field.
void CollectionManager::RegisterCatalogue(host::Registrar& r) {
    const std::vector<CharacterItem>& characters = catalogue.characters;
    // The strings are the names scripts use, and their plurals differ between categories:
    // "characterLevelRequirements" here, "racketLevelRequirement" for rackets. Making them uniform
    // would break scripts that use the present spelling.
    RegisterCommon(r, characters, {"characterNames", "characterThumbnails", "characterPrices", "characterPriceTypes",
                                   "characterLevelRequirements"});
    RegisterStats(r, characters, {"characterStat1s", "characterStat2s", "characterStat3s"});
    r.Field("characterHeadSprites", host::Column(characters, &CharacterItem::headSprite));
    r.Field("characterShirtColors", host::Column(characters, &CharacterItem::shirt));
    r.Field("characterShortsColor", host::Column(characters, &CharacterItem::shorts));

    const std::vector<RacketItem>& rackets = catalogue.rackets;
    RegisterCommon(r, rackets, {"racketNames", "racketThumbnails", "racketPrices", "racketPriceTypes",
                                "racketLevelRequirement"});
    RegisterStats(r, rackets, {"racketStat1s", "racketStat2s", "racketStat3s"});
    r.Field("racketSprites", host::Column(rackets, &RacketItem::sprite));
    r.Field("racketSounds", host::Column(rackets, &RacketItem::hitSound));
    r.Field("racketSoundVolumes", host::Column(rackets, &RacketItem::soundVolume));

    const std::vector<BallItem>& balls = catalogue.balls;
    RegisterCommon(r, balls, {"ballNames", "ballThumbnails", "ballPrices", "ballPriceTypes", "ballLevelRequirement"});
    RegisterStats(r, balls, {"ballStat1s", "ballStat2s", "ballStat3s"});
    r.Field("ballSprites", host::Column(balls, &BallItem::sprite));
    r.Field("ballBounceSounds", host::Column(balls, &BallItem::bounceSound));
    r.Field("ballHitSounds", host::Column(balls, &BallItem::hitSound));

    // Maps register no stats, in line with StatsOf, which gives zeros for them. Their requirement
    // column holds the hiscore that reveals a map, not a level, despite its name.
    RegisterCommon(r, catalogue.maps, {"mapNames", "mapThumbnails", "mapPrices", "mapPriceTypes", "mapLevelRequirement"});
}
