// The collection, purchase and unlocks screens, driven through their scene objects as taps
// would: the controller is built with the scene and the elements its creation makes.
#include <algorithm>
#include <cmath>

#include "CatalogueRows.h"
#include "ProgressFixture.h"
#include "collection/CollectionManager.h"
#include "host/Scrolling.h"
#include "host/TouchTracker.h"
#include "rally/PlayerScript.h"
#include "scene/content/Content.h"
#include "scene/CollectionUi.h"

namespace {

// Few enough items to know by heart: the second racket costs 300 coins at level 2, the fourth
// 20 diamonds; the third ball is an "IAP" price; maps need hiscores 0, 15, 50 and 75.
// The pictures are named after the items: "character-ace", "head-ace", "racket-heavy".
std::string Picture(const char* kind, const char* item) { return std::string(kind) + "-" + item; }

// Builds one character row. The thumbnail and the head take the same picture name under two
// prefixes, "character-ace" and "head-ace", so a check on a sprite also tells which of the two
// fields the screen drew.
CharacterItem Character(const char* name, const char* picture, int price, const char* priceType, int level,
                        ItemStats stats, uint32_t shirt, uint32_t shorts) {
    CharacterItem item = WornRow<CharacterItem>(name, price, priceType, level, stats);
    item.thumbnail = Picture("character", picture);
    item.headSprite = Picture("head", picture);
    item.shirt = host::Color::Rgb(shirt);
    item.shorts = host::Color::Rgb(shorts);
    return item;
}

// Builds a racket or a ball row. Thumbnail and in-play sprite get the same string here, so an
// expected "racket-heavy" holds whichever field was drawn; the launch test over the shipped
// catalogue names the two fields apart.
template <class Item>
Item Held(const char* kind, const char* name, const char* picture, int price, const char* priceType, int level,
          ItemStats stats) {
    Item item = WornRow<Item>(name, price, priceType, level, stats);
    item.thumbnail = item.sprite = Picture(kind, picture);
    return item;
}

// A map row passes its hiscore where the other rows pass a level, and the value is read back from
// levelRequirement, as the run test at the end does.
MapItem Map(const char* name, const char* picture, int price, const char* priceType, int hiscore) {
    MapItem item = ItemRow<MapItem>(name, price, priceType, hiscore);
    item.thumbnail = Picture("map", picture);
    return item;
}

// Levels in this table are the shown ones, counted from 1, while rally::state.playerLevel counts
// from 0. A test that sets playerLevel to 1 therefore stands at level 2 and sees what asks for
// level 2. The first row of each list is free and asks for the lowest level or score, so it serves
// as the starting item.
Catalogue ScreenCatalogue() {
    Catalogue c;
    // name, picture, price, price type, level, agility/strength/reach, shirt, shorts
    c.characters = {Character("Rookie", "rookie", 0, "Currency", 1, {0, 0, 0}, 0x111111, 0x444444),
                    Character("Ace", "ace", 100, "Currency", 5, {3, 3, 3}, 0x222222, 0x555555),
                    Character("Giant", "giant", 900, "SpecialCurrency", 6, {1, 1, 6}, 0x333333, 0x666666)};
    // The stat triples run agility, strength, reach. Heavy's {-1, 2, 0} is what the purchase test
    // meets again as a negative first bar of length 0.1 and a strength total of 2.
    c.rackets = {Held<RacketItem>("racket", "Plain", "plain", 0, "Currency", 1, {0, 0, 0}),
                 Held<RacketItem>("racket", "Heavy", "heavy", 300, "Currency", 2, {-1, 2, 0}),
                 Held<RacketItem>("racket", "Long", "long", 80, "Currency", 5, {0, -1, 2}),
                 Held<RacketItem>("racket", "Gold", "gold", 20, "SpecialCurrency", 2, {1, 1, 1})};
    c.balls = {Held<BallItem>("ball", "Club", "club", 0, "Currency", 1, {0, 0, 0}),
               Held<BallItem>("ball", "Glow", "glow", 30, "Currency", 2, {0, 0, 1}),
               Held<BallItem>("ball", "Lead", "lead", 40, "IAP", 2, {-2, -1, 0})};
    // name, picture, price, price type, hiscore
    c.maps = {Map("Harbour", "harbour", 0, "Currency", 0), Map("Meadow", "meadow", 150, "Currency", 15),
              Map("Sunset", "sunset", 600, "Currency", 50), Map("Night", "night", 60, "SpecialCurrency", 75)};
    return c;
}

// The category names as the ownership keys and list holders take them, in the order of tabs 0 to
// 3. Tab 4, the shop, has no ownership string and so no entry.
const char* const kCategories[] = {"Character", "Racket", "Ball", "Map"};

}  // namespace

// Gives each test a launched game whose collection screens were rebuilt over the small catalogue,
// with the panel open. Tests then set prefs, wallet and level, open a tab or a screen, and press
// controls through Click, reading the outcome from the elements, the prefs and the static state.
// The stored prefs outlive a relaunch, which is how a test checks what loading makes of them.
class CollectionScreens : public ProgressFixture {
protected:
    void SetUp() override { Start(ScreenCatalogue()); }

    // A launch on the store as the test left it, its collection screens built again over the
    // given catalogue and their first frame run; the collection panel open.
    void Start(const Catalogue& catalogue) {
        // The launch comes first because it creates the game whose managers the rest of this
        // method uses. It also loads ownership against the shipped catalogue, so the stored
        // strings are already padded to that catalogue's lengths when the small one is put in.
        Returning();
        Launch();
        scene::BuildCollectionInterface(host(), cm(), gm());
        // The catalogue has to be in place before CreateListElements, which makes the elements
        // from it; FirstFrame then runs over finished lists. Swapped later, the lists would still
        // have one element for each row of the old catalogue.
        cm().catalogue = catalogue;
        cm().CreateListElements();
        cm().FirstFrame();
        // Shows asks for visibility through the whole parent chain, so with the panel closed every
        // element inside it would read as hidden.
        cm().characterView->Parent()->SetActive(true);
    }
    // Used after a test has written prefs that should be read at launch, or to go over to another
    // catalogue. Prefs written earlier in the test stay.
    void Relaunch(const Catalogue& catalogue = ScreenCatalogue()) { Start(catalogue); }

    CollectionManager& cm() { return game.Collection(); }
    // The index is the item's place in the catalogue, counted from 0, since the holder's children
    // stand in row order.
    host::SceneObject* Element(const std::string& category, int index) {
        return cm().ListHolder(category)->Child(static_cast<size_t>(index));
    }
    ElementScript Parts(const std::string& category, int index) { return ElementScript::Of(Element(category, index)); }
    // Calls the handler directly, without a hit test, so it works on a control that is covered or
    // out of view; the scrolling tests use a TouchTracker where that matters. A failed ASSERT_TRUE
    // leaves only this helper: the test records the failure and goes on with its next line.
    void Click(host::SceneObject* control) {
        ASSERT_TRUE(control && control->onClick);
        control->onClick();
    }
    // The wallet is changed by amounts, so the target is reached by adding the difference. Going
    // from 300 to 299 adds -1.
    void Coins(int coins) { wallet().Add(progress::Currency::Coins, coins - wallet().Stored(progress::Currency::Coins)); }
    // The raw stored string, one letter for each item, where "b" marks an owned one. The key is
    // dereferenced unchecked, so the category must be one that has an ownership key, as those in
    // kCategories do.
    std::string Owned(const std::string& category) { return prefs.GetString(*DataManager::OwnershipKey(category)); }
    // Null counts as not shown, and an active object under an inactive parent does too. Where a
    // test wants an object's own flag, for instance in a list whose tab is closed, it asks
    // ActiveSelf instead.
    bool Shows(const host::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // The handler sits on the button, while the manager keeps a pointer to the button's text, so
    // the control is reached through the text's parent. The end screen's corner is found the same
    // way.
    host::SceneObject* NextButton() { return cm().unlockScreenCornerText->Parent(); }
    host::SceneObject* EndScreenCorner() { return cm().endScreenCornerText->Parent(); }
};

TEST_F(CollectionScreens, BuyingWithExactlyEnoughPaysOwnsSelectsAndCloses) {
    // Set before the tab is opened, because the list's elements are checked as OpenTab leaves
    // them.
    rally::state.playerLevel = 1;  // level 2: the second racket is revealed
    Coins(300);
    cm().OpenTab(1);
    Click(Parts("Racket", 1).purchaseButton);
    ASSERT_TRUE(Shows(cm().purchaseScreenView.purchaseScreen));
    EXPECT_EQ(Text(cm().purchaseScreenView.purchaseScreenTitleText), "Heavy");
    EXPECT_EQ(Text(cm().purchaseScreenView.purchaseScreenDescText), "Racket");
    // The price is a "Currency" one, so the coin symbol shows and the diamond symbol does not.
    // With 300 coins against a price of 300 the button has the can-afford tint: the comparison
    // includes equality.
    EXPECT_EQ(Text(cm().purchaseScreenView.purchaseScreenPriceText), "300");
    EXPECT_TRUE(Shows(cm().purchaseScreenView.purchaseScreenCoinSymbol));
    EXPECT_FALSE(Shows(cm().purchaseScreenView.purchaseScreenDiamondSymbol));
    EXPECT_EQ(cm().purchaseScreenView.purchaseScreenPurchaseButton->color, cm().purchaseButtonCanAffordColor);
    EXPECT_FLOAT_EQ(cm().purchaseScreenView.purchaseScreenStat1bar->localScale.x, 0.1f);  // |-1| / 10
    EXPECT_EQ(cm().purchaseScreenView.purchaseScreenStat1bar->color, cm().negativeStatColor);

    Click(cm().purchaseScreenView.purchaseScreenPurchaseButton);
    EXPECT_EQ(wallet().Stored(progress::Currency::Coins), 0);
    // The launch padded it to the shipped catalogue's rackets, more than this one's.
    EXPECT_EQ(Owned("Racket"), Padded("bb", content::ShippedCatalogue().rackets.size()));
    // A purchase also selects the item. The choice has to arrive in the stored pref, the static
    // state, the stat totals, the menu picture and the player's racket alike; a miss in one of
    // them would leave menu and play disagreeing.
    EXPECT_EQ(prefs.GetInt(DataManager::selectedRacketPref), 1);
    EXPECT_EQ(CollectionManager::state.currentRacket, 1);
    EXPECT_EQ(rally::state.totalStrStat, 2.0f);
    EXPECT_EQ(cm().menuRackeImage->image->sprite, "racket-heavy");
    EXPECT_EQ(PlayerScript::instance->racketSr->image->sprite, "racket-heavy");
    EXPECT_EQ(Parts("Racket", 1).baseImage->color, cm().elementSelectedColor);
    EXPECT_FALSE(Shows(Parts("Racket", 1).purchaseButton));
    // The total is the four rackets of the catalogue in use, not the length of the stored string,
    // which was padded for the longer shipped list.
    EXPECT_EQ(Text(cm().collectionOwnsText), "2/4");
    EXPECT_EQ(sound.Count("purchaseSound"), 1);

    // State 1 starts the closing animation and the screen is deactivated only later, so the test
    // lets 0.6 seconds pass before it expects the screen to be gone.
    EXPECT_EQ(cm().purchaseScreenView.purchaseScreen->animator->state, 1);
    Seconds(0.6f);
    EXPECT_FALSE(Shows(cm().purchaseScreenView.purchaseScreen));
}

// The main menu's portrait is the worn character's head.
TEST_F(CollectionScreens, TheMenuPortraitWearsTheSelectedCharactersHead) {
    const Catalogue& k = cm().catalogue;
    // The selection is written straight to the pref with only the first character owned, so the
    // portrait follows the stored index and not ownership. Going 0, 2, 1 makes each step a real
    // change of head, from "head-rookie" to "head-giant" to "head-ace".
    for (int c : {0, 2, 1}) {
        prefs.SetInt(DataManager::selectedCharacterPref, c);
        cm().UpdateStatsAndGraphics(false, true);
        ASSERT_NE(cm().menuPortraitHeadImage, nullptr);
        EXPECT_EQ(cm().menuPortraitHeadImage->image->sprite, k.characters[static_cast<size_t>(c)].headSprite) << c;
    }
}

// A list's price is green only when the wallet covers it, one coin short or not.
TEST_F(CollectionScreens, AListPriceIsGreenOnlyWhenTheWalletCoversIt) {
    rally::state.playerLevel = 1;  // the second racket, 300 coins, is revealed
    for (const auto& [coins, color] : {std::pair{299, cm().purchaseButtonCantAffordColor},
                                       std::pair{300, cm().purchaseButtonCanAffordColor}}) {
        // The wallet is set before the tab is opened again, since the tint is checked as it stands
        // after OpenTab. At a price of 300, 299 coins give the can't-afford colour and 300 the
        // can-afford one.
        Coins(coins);
        cm().OpenTab(1);
        EXPECT_EQ(Text(Parts("Racket", 1).priceText), "300");
        EXPECT_EQ(Parts("Racket", 1).purchaseButton->color, color) << coins;
    }
}

// Goes through three refusals on the purchase screen and checks that wallet, ownership and
// selection stay as they were, that the matching message appears with one error sound, and that
// the screen stays open for another try.
TEST_F(CollectionScreens, ShortOfThePriceBuysNothingAndTellsWhy) {
    rally::state.playerLevel = 1;
    struct Case {
        const char* category;
        int index;
        int coins;
        int diamonds;
        const char* message;
    };
    // The first two rows are one unit short, 299 of 300 coins and 19 of 20 diamonds. The second
    // also has 5000 coins, so the refusal must come from the currency the price names.
    const Case cases[] = {
        {"Racket", 1, 299, 0, "not enough coins"},
        {"Racket", 3, 5000, 19, "not enough diamonds"},
        {"Ball", 2, 5000, 500, "not enough coins"},  // the wallet holds nothing of an "IAP" price
    };
    for (const Case& c : cases) {
        Coins(c.coins);
        wallet().Add(progress::Currency::Diamonds, c.diamonds - wallet().Stored(progress::Currency::Diamonds));
        const std::string ownedBefore = Owned(c.category);
        // Sounds are counted over the whole test, so the number before the tap is kept and the
        // check asks for one more.
        const int errors = sound.Count("mildErrorSound");
        cm().OpenPurchaseScreen(c.category, c.index);
        Click(cm().purchaseScreenView.purchaseScreenPurchaseButton);
        EXPECT_EQ(wallet().Stored(progress::Currency::Coins), c.coins) << c.category << c.index;
        EXPECT_EQ(wallet().Stored(progress::Currency::Diamonds), c.diamonds) << c.category << c.index;
        EXPECT_EQ(Owned(c.category), ownedBefore) << c.category << c.index;
        EXPECT_EQ(prefs.GetInt(DataManager::selectedRacketPref), 0);
        EXPECT_EQ(prefs.GetInt(DataManager::selectedBallPref), 0);
        EXPECT_EQ(Text(gm().hudView.popUpMessageText), c.message);
        EXPECT_EQ(sound.Count("mildErrorSound"), errors + 1);
        // Still shown and at state 0 means that the close has not even begun; after a successful
        // purchase the state would be 1.
        EXPECT_TRUE(Shows(cm().purchaseScreenView.purchaseScreen));
        EXPECT_EQ(cm().purchaseScreenView.purchaseScreen->animator->state, 0);
    }
    // An "IAP" price shows as a plain number with the can-afford tint.
    EXPECT_EQ(Text(cm().purchaseScreenView.purchaseScreenIapPriceText), "40");
    // The screen still shows the last case, the ball priced 40. Its number goes to a text of its
    // own and the ordinary price text is emptied. The tint says can-afford although the tap was
    // refused a moment ago.
    EXPECT_EQ(Text(cm().purchaseScreenView.purchaseScreenPriceText), "");
    EXPECT_EQ(cm().purchaseScreenView.purchaseScreenPurchaseButton->color, cm().purchaseButtonCanAffordColor);
    // One coin short tints the button before any tap.
    Coins(299);
    // The tint belongs to the moment the screen opens, so the wallet is lowered first and the
    // screen opened again.
    cm().OpenPurchaseScreen("Racket", 1);
    EXPECT_EQ(cm().purchaseScreenView.purchaseScreenPurchaseButton->color, cm().purchaseButtonCantAffordColor);
}

TEST_F(CollectionScreens, SelectingAnItemNotOwnedOrNotRevealedChangesNothing) {
    rally::state.playerLevel = 1;
    // A hiscore of 60 passes the marks at 15 and 50 but not the one at 75, so map 2 is revealed
    // while map 1 before it is still unowned.
    prefs.SetInt(DataManager::hiscorePref, 60);  // maps 1 and 2 revealed, neither owned
    // More than any coin price in this catalogue, so a refusal below cannot come from the wallet.
    // The snapshot is taken after these writes; otherwise the setup itself would show up as a
    // change.
    Coins(10000);
    const auto before = prefs.Snapshot();

    cm().OpenTab(1);
    Click(Element("Racket", 2));  // hidden until level 5
    EXPECT_FALSE(Shows(cm().purchaseScreenView.purchaseScreen));
    cm().OpenTab(3);
    Click(Element("Map", 2));  // revealed, but map 1 comes first
    EXPECT_FALSE(Shows(cm().purchaseScreenView.purchaseScreen));
    EXPECT_EQ(Text(gm().hudView.popUpMessageText), "unlock maps in order");
    // The two revealed maps differ in their buttons: map 2 is out of turn and gets the unavailable
    // colour at a quarter of full opacity, map 1 is next and has the normal colour.
    EXPECT_EQ(Parts("Map", 2).purchaseButton->color, cm().purchaseButtonUnavailableColor);
    EXPECT_FLOAT_EQ(*Parts("Map", 2).purchaseButton->groupAlpha, 0.25f);
    EXPECT_EQ(Parts("Map", 1).purchaseButton->color, cm().purchaseButtonNormalColor);
    EXPECT_EQ(prefs.Snapshot(), before);

    Click(Element("Map", 1));  // revealed and next in order: offered, still not selected
    EXPECT_TRUE(Shows(cm().purchaseScreenView.purchaseScreen));
    EXPECT_EQ(Text(cm().purchaseScreenView.purchaseScreenMapBonusText), "+20% experience from all maps");
    // Opening the offer writes nothing to the prefs. Ownership and selection change with a
    // purchase, not with the tap on the list.
    EXPECT_EQ(prefs.Snapshot(), before);
    EXPECT_EQ(CollectionManager::state.currentMap, 0);
}

TEST_F(CollectionScreens, ListsShowOwnershipRevealAndPrices) {
    // Shown level 1, so the characters checked next are still hidden. The shipped catalogue is
    // used because the fade needs more hidden rows than the small one has.
    rally::state.playerLevel = 0;
    Relaunch(content::ShippedCatalogue());
    // Hidden characters fade in steps of 0.15 from the first; the eighth and later are gone.
    const float fades[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f, 0.0f, 0.0f};
    for (int k = 0; k < 9; ++k) {
        // Element 0 is the owned starting character, so the hidden ones begin at k + 1. The
        // seventh has 1 - 6 * 0.15 = 0.1 left; the next step would be -0.05 and is held at 0. The
        // comparison is a near one, since 0.15 has no exact binary form.
        const ElementScript e = Parts("Character", k + 1);
        EXPECT_TRUE(Shows(e.hiddenHolder)) << k;
        EXPECT_NEAR(*e.revealReqText->groupAlpha, fades[k], 1e-5f) << k;
    }
    EXPECT_EQ(Text(Parts("Character", 1).revealReqText), "3");
    // Hidden characters count towards the total too: one is owned out of twelve, though the loop
    // above found at least nine of them unrevealed.
    EXPECT_EQ(Text(cm().collectionOwnsText), "1/12");
    EXPECT_EQ(Text(cm().collectionTitleText), "CHARACTERS");
    EXPECT_EQ(Parts("Character", 0).baseImage->color, cm().elementSelectedColor);
    EXPECT_EQ(Parts("Character", 0).itemImage->image->sprite, "character-rookie");

    cm().OpenTab(3);
    EXPECT_EQ(Text(cm().collectionTitleText), "MAPS");
    EXPECT_EQ(Text(Parts("Map", 1).revealText), "revealed at score");
    EXPECT_EQ(Text(Parts("Map", 0).descText), "");  // no bonus while only the first is owned
    EXPECT_EQ(Text(cm().collectionOwnsText), "1/6");
    // Opening a tab hides the previous list and shows its own, and the raised bottom button moves
    // along: child 3 is at the selected height, child 0 back at the unselected one.
    EXPECT_FALSE(Shows(cm().characterView));
    EXPECT_TRUE(Shows(cm().mapsView));
    EXPECT_FLOAT_EQ(cm().bottomButtonsHolder->Child(3)->rect->size.y, cm().selectedHeight);
    EXPECT_FLOAT_EQ(cm().bottomButtonsHolder->Child(0)->rect->size.y, cm().unselectedHeight);

    cm().OpenTab(4);
    EXPECT_EQ(Text(cm().collectionTitleText), "SHOP");
    // The shop has nothing to own, so the count text is emptied; otherwise the maps' "1/6" would
    // remain under the new title.
    EXPECT_EQ(Text(cm().collectionOwnsText), "");
    EXPECT_TRUE(Shows(cm().storeView));
}

TEST_F(CollectionScreens, PriceTextsShortenAndResize) {
    struct Case {
        const char* text;
        const char* shown;
        float fontSize;
        float symbolX;
    };
    // Shortening starts at 10000: 9999 stays whole, 10000 becomes "10.0k", and 123456 is 123.456
    // thousand, rounded to "123.5k". Shorter prices get larger type, 35 for two characters down to
    // 27 for five or more, and the symbol stands closer to a short number, at 31 for "60" against
    // 45 for "9999".
    const Case cases[] = {
        {"9999", "9999", 30.0f, 45.0f}, {"10000", "10.0k", 27.0f, 45.0f}, {"123", "123", 32.0f, 38.3f},
        {"60", "60", 35.0f, 31.0f},     {"123456", "123.5k", 27.0f, 0.0f},
    };
    for (const Case& c : cases) {
        host::SceneObject* text = cm().purchaseScreenView.purchaseScreenPriceText;
        host::SceneObject* symbol = cm().purchaseScreenView.purchaseScreenCoinSymbol;
        // The symbol is one shared object, so it goes back to the origin before each case; a
        // position left by the previous price could otherwise pass for this one's. The last case
        // expects it at 0.
        symbol->rect->anchoredPosition = {};
        text->text->text = c.text;
        CollectionManager::FixTextAndCurrencyVisuals(text, symbol);
        EXPECT_EQ(Text(text), c.shown);
        EXPECT_FLOAT_EQ(text->text->fontSize, c.fontSize) << c.text;
        EXPECT_FLOAT_EQ(symbol->rect->anchoredPosition.x, c.symbolX) << c.text;
    }
}

TEST_F(CollectionScreens, LevelsPassedQueueTheirItemsInOrderAndShowThemCardByCard) {
    // One grant from level 1 to 5. Level 2 reveals the second racket, the fourth and two balls;
    // 3 and 4 reveal nothing; 5 reveals a character and a racket.
    gm().ModifyExperience(economy().xp.LevelFloor(4));
    ASSERT_EQ(rally::state.playerLevel, 4);
    // An entry is the category followed by the item's index from 0, or "Currency" followed by the
    // shown level when that level reveals nothing. Within one level the rackets come before the
    // balls, and characters before rackets.
    const std::vector<std::string> queued{"Racket1", "Racket3", "Ball1", "Ball2", "Currency3",
                                          "Currency4", "Character1", "Racket2"};
    EXPECT_EQ(cm().unlockStrings, queued);
    // Three of the queued entries are rackets: 1, 3 and 2. The badge shows the same number as the
    // counter.
    EXPECT_EQ(CollectionManager::state.newRackets, 3);
    EXPECT_TRUE(Shows(cm().racketsNewBall));
    EXPECT_EQ(Text(cm().racketsNewBall->Child(0)->Child(0)), "3");
    EXPECT_FALSE(Shows(cm().charactersNewBall));  // its view is the one showing
    // The racket tab is not open, so Shows would be false for any of its elements; the marker's
    // own flag is asked instead.
    EXPECT_TRUE(Parts("Racket", 3).newObject->ActiveSelf());

    // Fewer lives than the maximum and an empty wallet, so the refill and the rewards can be read
    // off directly when the first reward card comes up.
    rally::state.lives = 3;
    Coins(0);
    // The corner's text and count are refreshed by this call. While it reads "claim", a tap on the
    // corner opens the unlocks screen instead of only leaving for the menu.
    cm().HandleCornerClaimStuff();
    EXPECT_EQ(Text(cm().endScreenCornerText), "claim");
    EXPECT_EQ(Text(cm().endScreenCornerNewUnlocksText), "8");
    Click(EndScreenCorner());
    ASSERT_TRUE(Shows(cm().unlockScreen));

    const char* titles[] = {"Heavy", "Gold", "Glow", "Lead", "REWARD", "REWARD", "Ace", "Long"};
    for (size_t k = 0; k < queued.size(); ++k) {
        // The front card is the last showing one, at State 11 or 1.
        host::SceneObject* front = cm().unlockCardsHolder->Child(queued.size() - 1 - k);
        EXPECT_TRUE(front->animator->state == 11 || front->animator->state == 1) << k;
        EXPECT_EQ(Text(UnlockCardParent::Of(front).titleText), titles[k]) << k;
        EXPECT_EQ(Text(cm().unlockScreenCategoryText), "LEVEL UP");
        EXPECT_EQ(Text(cm().unlockScreenCornerText), k + 1 == queued.size() ? "close" : "next");
        EXPECT_EQ(cm().unlockScreenBubblesHolder->Child(k)->animator->state, 1);
        // Entry 4 is "Currency3", the first reward. The total is 15 already while its card shows,
        // before it is dismissed; payment does not wait for the next tap.
        if (k == 4) {
            // The reward is paid as its card comes to the front, and the lives refill.
            EXPECT_EQ(wallet().Stored(progress::Currency::Coins), 15);
            EXPECT_EQ(rally::state.lives, rally::state.maxLives);
            EXPECT_EQ(Text(UnlockCardParent::Of(front).descText), "15 COINS");
        }
        if (k == 5) {
            EXPECT_FALSE(Shows(UnlockCardParent::Of(front).bonusLivesHolder));  // lives already full
        }
        Click(NextButton());
        // State 100 is the dismissed state. It is read from the card that was in front before the
        // tap, which is why the pointer is fetched at the top of the round.
        EXPECT_EQ(front->animator->state, 100) << k;
    }
    // 15 for level 3 and 20 for level 4. No payment is repeated on the way through the six item
    // cards.
    EXPECT_EQ(wallet().Stored(progress::Currency::Coins), 35);
    // Going through the cards empties the queue, and with nothing left the corner returns to
    // "menu" without its flash. The screen itself takes its closing time before it is hidden.
    EXPECT_TRUE(cm().unlockStrings.empty());
    EXPECT_EQ(Text(cm().endScreenCornerText), "menu");
    EXPECT_FALSE(Shows(cm().endScreenCornerFlash));
    Seconds(0.6f);
    EXPECT_FALSE(Shows(cm().unlockScreen));
}

TEST_F(CollectionScreens, NewHiscoresQueueTheMapsTheyPassUnderMilestone) {
    // The stretch from 10 to 80 passes the marks at 15, 50 and 75, so maps 1 to 3 are queued in
    // that order. Map 0 asks for 0 and was there from the start.
    cm().AddHiscoresToUnlocks(10, 80);
    EXPECT_EQ(cm().unlockStrings, (std::vector<std::string>{"Map1", "Map2", "Map3"}));
    cm().AddHiscoresToUnlocks(80, 2000000000);  // a tampered hiscore walks a bounded stretch
    EXPECT_EQ(cm().unlockStrings.size(), 3u);
    // Level 1 is where a player begins, so it adds neither the starting items nor a reward, and
    // the queue keeps its three maps.
    cm().AddLevelToUnlocks(1);
    EXPECT_EQ(cm().unlockStrings.size(), 3u);

    cm().OpenUnlocksScreen();
    // Three entries lie on children 2, 1 and 0, so the first map is on child 2.
    const UnlockCardParent front = UnlockCardParent::Of(cm().unlockCardsHolder->Child(2));
    EXPECT_EQ(Text(front.titleText), "Meadow");
    EXPECT_EQ(Text(front.scoreText), "15");
    EXPECT_EQ(Text(front.mapBonusText), "+20% experience from all maps");
    EXPECT_EQ(Text(cm().unlockScreenCategoryText), "MILESTONE");
    // The card behind the front one opens in state 12 and the one after it in 0. One step forward
    // moves them to 1 and 2: front, and next in line.
    EXPECT_EQ(cm().unlockCardsHolder->Child(1)->animator->state, 12);
    EXPECT_EQ(cm().unlockCardsHolder->Child(0)->animator->state, 0);
    cm().UnlocksNext();
    EXPECT_EQ(cm().unlockCardsHolder->Child(1)->animator->state, 1);
    EXPECT_EQ(cm().unlockCardsHolder->Child(0)->animator->state, 2);
    // Looking at the cards leaves the badge count alone. It goes down when the marked element in
    // the list is tapped, as TappingAMarkedElementLowersItsBadge checks.
    EXPECT_EQ(CollectionManager::state.newMaps, 3);
}

TEST_F(CollectionScreens, MoreUnlocksThanCardsWaitInTheQueue) {
    // Levels 10 to 26 lie above every level the small catalogue asks for, so each adds a single
    // reward entry, 17 in all.
    for (int level = 10; level < 27; ++level) cm().AddLevelToUnlocks(level);
    EXPECT_EQ(cm().unlockStrings.size(), 17u);
    // With a queue this long the unlocks screen is not offered: the corner stays on "menu", a tap
    // opens nothing, and no entry is lost.
    EXPECT_FALSE(cm().CheckForUnlocks());
    cm().HandleCornerClaimStuff();
    EXPECT_EQ(Text(cm().endScreenCornerText), "menu");
    Click(EndScreenCorner());
    EXPECT_FALSE(Shows(cm().unlockScreen));
    EXPECT_EQ(cm().unlockStrings.size(), 17u);
}

TEST_F(CollectionScreens, TappingAMarkedElementLowersItsBadge) {
    // Level 2 reveals two balls, Glow and Lead, so the ball counter stands at 2 before the tab is
    // opened.
    cm().AddLevelToUnlocks(2);
    cm().OpenTab(2);
    EXPECT_EQ(CollectionManager::state.newBalls, 2);
    // Opening the tab hides the badge but does not reset the count; only a tap on a marked element
    // takes one off. After the tab is left, the badge is back for the ball that remains.
    EXPECT_FALSE(Shows(cm().ballsNewBall));  // hidden while its own list shows
    Click(Element("Ball", 1));
    EXPECT_EQ(CollectionManager::state.newBalls, 1);
    EXPECT_FALSE(Shows(Parts("Ball", 1).newObject));
    Click(Element("Ball", 1));  // no marker left: no change
    EXPECT_EQ(CollectionManager::state.newBalls, 1);
    cm().OpenTab(0);
    EXPECT_TRUE(Shows(cm().ballsNewBall));
    // A tap on an unmarked element of another category must not reach the balls' counter.
    Click(Element("Character", 0));
    EXPECT_EQ(CollectionManager::state.newBalls, 1);
}

TEST_F(CollectionScreens, TamperedOwnershipStringsLoadSane) {
    struct Case {
        const char* stored;
        bool firstOwned;  // a letter above "b" is kept by the upgrade-only codec: the item reads not owned
        const char* owns;  // of the rackets a new player sees
    };
    // Each string is stored for all four categories in turn. The overlong run of "b" would claim
    // every item, yet the count still reads "1/4", so it does not load as full ownership; the
    // empty and the malformed strings also come back with just the starting item.
    const Case cases[] = {{"", true, "1/4"},   {"a", true, "1/4"},    {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", true, "1/4"},
                          {"\xff\xfe", true, "1/4"}, {"ab b", true, "1/4"}, {"zz!", false, "0/4"}};
    for (const Case& c : cases) {
        for (const char* category : kCategories) prefs.SetString(*DataManager::OwnershipKey(category), c.stored);
        // No list in this catalogue reaches index 9. The selection must fall back to item 0 at
        // load, because it is used to index the rows for stats and pictures.
        prefs.SetInt(DataManager::selectedRacketPref, 9);
        Relaunch();
        for (const char* category : kCategories) {
            EXPECT_EQ(data().OwnsSelectedItem(category, 0), c.firstOwned) << category << " '" << c.stored << "'";
            EXPECT_FALSE(Owned(category).empty()) << category;
        }
        cm().OpenTab(1);
        EXPECT_EQ(Text(cm().collectionOwnsText), c.owns) << c.stored;
        EXPECT_EQ(CollectionManager::state.currentRacket, 0);
        EXPECT_EQ(rally::state.totalStrStat, 0.0f);
        // Whatever the map string held, the best map has to be a valid index into the four maps.
        EXPECT_GE(cm().GetCurrentBestUnlockedMap(), 0);
        EXPECT_LE(cm().GetCurrentBestUnlockedMap(), 3);
    }
}

TEST_F(CollectionScreens, MenuFigureBarsEaseTowardTheTotalsAndSpillOver) {
    Frames(1);  // a frame that takes time: the figure's idle clock runs
    // The totals are set by hand, past what the catalogue's items give, to reach the spill-over. A
    // bar is full at 10: strength 13 fills the main bar to 1.0 and puts the remaining 3 on the
    // second bar as 0.3, while agility -2 shows its size, 0.2, in the negative colour.
    rally::state.totalStrStat = 13.0f;
    rally::state.totalAgilityStat = -2.0f;
    rally::state.totalReachStat = 0.0f;
    // Each update closes 0.14112 of the gap, so after 200 of them what is left is far below the
    // tolerance of 0.001.
    for (int k = 0; k < 200; ++k) cm().Update();
    EXPECT_NEAR(cm().menuStat2bar->localScale.x, 1.0f, 1e-3f);
    EXPECT_NEAR(cm().menuSuperStat2bar->localScale.x, 0.3f, 1e-3f);
    EXPECT_NEAR(cm().menuStat1bar->localScale.x, 0.2f, 1e-3f);
    EXPECT_EQ(cm().menuStat1bar->color, cm().negativeStatColor);
    EXPECT_EQ(cm().menuStat3bar->color, cm().negativeStatColor);  // at 0 too
    EXPECT_NEAR(cm().menuRangeRing->localScale.x, gm().GetRange(), 1e-3f);
    // A fixed share of the way each frame: one frame from 0 moves 0.14112 of it.
    cm().currentMenuStat2visual = 0.0f;
    cm().Update();
    EXPECT_NEAR(cm().currentMenuStat2visual, 13.0f * 0.14112f, 1e-4f);
    EXPECT_GE(cm().menuPlayerAnimator->animator->TriggerCount("Check1"), 1);
}

TEST_F(CollectionScreens, TheThirdCharacterStandsMirroredInItsColours) {
    // Giant asks for level 6 and is not owned at the start. With both the level and the ownership
    // letter in place, the tap selects it at once instead of opening the purchase screen.
    rally::state.playerLevel = 10;
    prefs.SetString(DataManager::characterOwnagePref, "bbb");
    Click(Element("Character", 2));
    EXPECT_EQ(prefs.GetInt(DataManager::selectedCharacterPref), 2);
    // The negative x scale is the mirroring; 0.63 is the size. The shirt colour goes to the torso
    // and the shorts colour to the leg, so the two fields are checked on different parts.
    EXPECT_FLOAT_EQ(cm().menuPlayerAnimator->localScale.x, -0.63f);
    EXPECT_EQ(cm().menuTorsoImage->color, host::Color::Rgb(0x333333));
    EXPECT_EQ(PlayerScript::instance->leg2Sr->color, host::Color::Rgb(0x666666));
    EXPECT_EQ(PlayerScript::instance->headSr->image->sprite, "head-giant");
    // The other worn items are starting ones with zero stats, so the total is Giant's own reach.
    EXPECT_EQ(rally::state.totalReachStat, 6.0f);
}

// Drives real touch input instead of Click. A short touch selects, a drag scrolls and selects
// nothing, the wheel stops at both ends, and an element scrolled out of view can no longer be hit.
TEST_F(CollectionScreens, ListsScrollByDragAndWheelWithoutStealingTaps) {
    Relaunch(content::ShippedCatalogue());
    rally::state.playerLevel = 50;
    host::TouchTracker tracker(host().scene, host().camera, host().canvas);
    host::SceneObject* view = cm().characterView;
    host::SceneObject* list = cm().characterListHolder;
    const host::Canvas& canvas = host().canvas;
    // Turns an element's centre into screen pixels, the unit the tracker takes. It is worked out
    // from the current layout, so it has to be asked again once the list has moved.
    auto screenOf = [&](host::SceneObject* o) { return canvas.CanvasToScreen(host().camera, canvas.RectOf(*o, host().camera).Center()); };
    // One input frame: Flush hands over the touches meant for play, then FireClicks runs the
    // handlers of finished taps. The flush result must be empty each time, or the same finger
    // would also move the player.
    auto frame = [&] {
        const std::vector<host::Touch> touches = tracker.Flush();
        EXPECT_TRUE(touches.empty());  // play never sees a finger on the list
        tracker.FireClicks();
    };

    // A tap on an owned element selects it.
    prefs.SetString(DataManager::characterOwnagePref, "bbaaaaaaaaaa");
    const host::Vec2 second = screenOf(Element("Character", 1));
    tracker.Down(0, second);
    frame();
    // The finger lifts three pixels from where it went down, and this small slip still counts as a
    // tap.
    tracker.Up(0, second + host::Vec2{0.0f, 3.0f});
    frame();
    EXPECT_EQ(prefs.GetInt(DataManager::selectedCharacterPref), 1);

    // A drag moves the list with the finger and selects nothing, then carries on and stops.
    const float ppu = canvas.PixelsPerUnit(host().camera);
    const host::Vec2 first = screenOf(Element("Character", 0));
    tracker.Down(0, first);
    frame();
    for (int k = 1; k <= 10; ++k) {
        tracker.Move(0, first + host::Vec2{0.0f, 15.0f * ppu * static_cast<float>(k)});
        frame();
    }
    EXPECT_NEAR(list->rect->anchoredPosition.y, 150.0f, 1e-3f);
    tracker.Up(0, first + host::Vec2{0.0f, 150.0f * ppu});
    frame();
    // The drag began on character 0, so a release taken for a tap would have changed the selection
    // from 1 to 0.
    EXPECT_EQ(prefs.GetInt(DataManager::selectedCharacterPref), 1);
    const float released = list->rect->anchoredPosition.y;
    for (int k = 0; k < 240; ++k) frame();
    // The list glides on after the finger has gone, so it ends beyond the release point; after 240
    // frames the velocity must be exactly zero, not merely small.
    EXPECT_GT(list->rect->anchoredPosition.y, released);
    EXPECT_FLOAT_EQ(view->scroll->velocity, 0.0f);

    // The wheel scrolls back, never past the top; an element scrolled out of the view is not hit.
    for (int k = 0; k < 20; ++k) tracker.Wheel(screenOf(view), 3.0f);
    for (int k = 0; k < 240; ++k) frame();
    EXPECT_FLOAT_EQ(list->rect->anchoredPosition.y, 0.0f);
    for (int k = 0; k < 30; ++k) tracker.Wheel(screenOf(view), -3.0f);
    for (int k = 0; k < 300; ++k) frame();
    EXPECT_FLOAT_EQ(list->rect->anchoredPosition.y, host::ScrollRange(*view));
    host::SceneObject* top = Element("Character", 0);
    // With the list at its bottom, the first element lies outside the view. It still has a
    // rectangle on the canvas, so the hit test must take the scroll view's bounds into account or
    // it would find an element nobody sees.
    EXPECT_FALSE(host::InsideScrollViews(*top, host().camera, canvas, canvas.RectOf(*top, host().camera).Center()));
    EXPECT_NE(canvas.HitTest(host().scene, host().camera, screenOf(top)), top);
}

TEST_F(CollectionScreens, AListUnderAPopUpNeitherScrollsNorTakesATap) {
    Relaunch(content::ShippedCatalogue());
    rally::state.playerLevel = 50;
    prefs.SetString(DataManager::characterOwnagePref, "bbaaaaaaaaaa");
    host::TouchTracker tracker(host().scene, host().camera, host().canvas);
    host::SceneObject* list = cm().characterListHolder;
    const host::Canvas& canvas = host().canvas;
    auto screenOf = [&](host::SceneObject* o) { return canvas.CanvasToScreen(host().camera, canvas.RectOf(*o, host().camera).Center()); };
    auto frame = [&] {
        EXPECT_TRUE(tracker.Flush().empty());  // play sees no finger over the screens either
        tracker.FireClicks();
    };
    // The offers cover the character list. One frame is run before the first touch so that input
    // meets the screen as it stands open.
    cm().OpenPlugScreen("Menu", "Currency");
    Frames(1);

    const float ppu = canvas.PixelsPerUnit(host().camera);
    const host::Vec2 second = screenOf(Element("Character", 1));
    // The same drag that moved the list by 150 in the previous test, followed by the wheel.
    // Neither may reach the list, so its position stays at 0.
    tracker.Down(0, second);
    frame();
    for (int k = 1; k <= 10; ++k) {
        tracker.Move(0, second + host::Vec2{0.0f, 15.0f * ppu * static_cast<float>(k)});
        frame();
    }
    tracker.Up(0, second + host::Vec2{0.0f, 150.0f * ppu});
    frame();
    for (int k = 0; k < 10; ++k) tracker.Wheel(screenOf(cm().characterView), -3.0f);
    for (int k = 0; k < 60; ++k) frame();
    EXPECT_FLOAT_EQ(list->rect->anchoredPosition.y, 0.0f);
    // The owned second character lies under the finger; a tap passing through the offers would
    // select it.
    tracker.Down(0, second);
    frame();
    tracker.Up(0, second);
    frame();
    EXPECT_EQ(prefs.GetInt(DataManager::selectedCharacterPref), 0) << "the tap went through the offers";

    // Once the offers have gone, the same tap selects.
    cm().ClosePlugScreen();
    // The offers need their closing time before the list can be reached again. The stored position
    // still fits the element, because the list has not moved since it was taken.
    Seconds(0.6f);
    tracker.Down(0, second);
    frame();
    tracker.Up(0, second);
    frame();
    EXPECT_EQ(prefs.GetInt(DataManager::selectedCharacterPref), 1);
}

// Scripts read the catalogue as one list per field, in item order, under the names they were
// written for; the lists are views of the rows and refuse writes.
TEST_F(CollectionScreens, TheConsoleListsTheCatalogueFieldByField) {
    Catalogue& c = cm().catalogue;
    // Fills in a few sound fields that the row helpers leave alone, so the expected lists below
    // hold both set values and defaults: an empty name and a volume of 1.
    c.rackets[1].hitSound = "enemyHitSound";
    c.rackets[1].soundVolume = 0.5f;
    c.balls[2].hitSound = "diamondAdd";
    c.balls[1].bounceSound = "timerClick";
    cm().Register(host().registry);
    // The list names are matched letter by letter, including the uneven ones such as
    // "racketLevelRequirement" beside "characterLevelRequirements". Colours come out with their
    // alpha, so 0x111111 reads "#111111ff".
    const std::pair<const char*, const char*> lists[] = {
        {"characterNames", R"(["Rookie", "Ace", "Giant"])"},
        {"characterThumbnails", R"(["character-rookie", "character-ace", "character-giant"])"},
        {"characterPrices", "[0, 100, 900]"},
        {"characterPriceTypes", R"(["Currency", "Currency", "SpecialCurrency"])"},
        {"characterLevelRequirements", "[1, 5, 6]"},
        {"characterStat1s", "[0, 3, 1]"},
        {"characterStat2s", "[0, 3, 1]"},
        {"characterStat3s", "[0, 3, 6]"},
        {"characterHeadSprites", R"(["head-rookie", "head-ace", "head-giant"])"},
        {"characterShirtColors", R"(["#111111ff", "#222222ff", "#333333ff"])"},
        {"characterShortsColor", R"(["#444444ff", "#555555ff", "#666666ff"])"},
        {"racketNames", R"(["Plain", "Heavy", "Long", "Gold"])"},
        {"racketThumbnails", R"(["racket-plain", "racket-heavy", "racket-long", "racket-gold"])"},
        {"racketPrices", "[0, 300, 80, 20]"},
        {"racketPriceTypes", R"(["Currency", "Currency", "Currency", "SpecialCurrency"])"},
        {"racketLevelRequirement", "[1, 2, 5, 2]"},
        {"racketStat1s", "[0, -1, 0, 1]"},
        {"racketStat2s", "[0, 2, -1, 1]"},
        {"racketStat3s", "[0, 0, 2, 1]"},
        {"racketSprites", R"(["racket-plain", "racket-heavy", "racket-long", "racket-gold"])"},
        {"racketSounds", R"(["", "enemyHitSound", "", ""])"},
        {"racketSoundVolumes", "[1, 0.5, 1, 1]"},
        {"ballNames", R"(["Club", "Glow", "Lead"])"},
        {"ballThumbnails", R"(["ball-club", "ball-glow", "ball-lead"])"},
        {"ballPrices", "[0, 30, 40]"},
        {"ballPriceTypes", R"(["Currency", "Currency", "IAP"])"},
        {"ballLevelRequirement", "[1, 2, 2]"},
        {"ballStat1s", "[0, 0, -2]"},
        {"ballStat2s", "[0, 0, -1]"},
        {"ballStat3s", "[0, 1, 0]"},
        {"ballSprites", R"(["ball-club", "ball-glow", "ball-lead"])"},
        {"ballBounceSounds", R"(["", "timerClick", ""])"},
        {"ballHitSounds", R"(["", "", "diamondAdd"])"},
        {"mapNames", R"(["Harbour", "Meadow", "Sunset", "Night"])"},
        {"mapThumbnails", R"(["map-harbour", "map-meadow", "map-sunset", "map-night"])"},
        {"mapPrices", "[0, 150, 600, 60]"},
        {"mapPriceTypes", R"(["Currency", "Currency", "Currency", "SpecialCurrency"])"},
        {"mapLevelRequirement", "[0, 15, 50, 75]"},
    };
    for (const auto& [list, json] : lists) {
        const std::string name = std::string("CollectionManager.") + list;
        const std::optional<host::Value> value = host().registry.Get(name);
        ASSERT_TRUE(value.has_value()) << name;
        EXPECT_EQ(host::ToJson(*value), json) << name;
        // Settable must be false for each list: a script can read a field of the catalogue but
        // cannot write it through its name.
        EXPECT_FALSE(host().registry.Settable(name)) << name;
    }
    // A row added later shows in every list at once.
    c.maps.push_back(ItemRow<MapItem>("Desert", 6000, "Currency", 90));
    EXPECT_EQ(host::ToJson(*host().registry.Get("CollectionManager.mapNames")),
              R"(["Harbour", "Meadow", "Sunset", "Night", "Desert"])");
    EXPECT_EQ(host::ToJson(*host().registry.Get("CollectionManager.mapLevelRequirement")), "[0, 15, 50, 75, 90]");
}

TEST_F(CollectionScreens, ConsoleNamesReachTheScreens) {
    cm().Register(host().registry);
    std::string error;
    // An argument carries its kind, a number, a flag and the text as typed. The level arrives as a
    // number and queues the same four items as a level reached in play.
    host().registry.Call("CollectionManager.AddLevelToUnlocks", {host::Arg{host::Arg::Kind::Number, 2.0, false, "2"}}, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(host::ToJson(*host().registry.Get("CollectionManager.unlockStrings")),
              "[\"Racket1\", \"Racket3\", \"Ball1\", \"Ball2\"]");
    // The name is matched as registered, so this spelling has to agree with the manager's. The
    // value is 0 because no purchase was opened.
    EXPECT_EQ(host::ToJson(*host().registry.Get("CollectionManager.indexSelectedForPurhcase")), "0");
    // "Hat" is not a category. The call must come back without an error and without touching a
    // list that does not exist.
    host().registry.Call("CollectionManager.ClickedCollectionElement",
                         {host::Arg{host::Arg::Kind::String, 0, false, "Hat"}, host::Arg{host::Arg::Kind::Number, 1.0, false, "1"},
                          host::Arg{host::Arg::Kind::Bool, 0, false, "false"}},
                         error);
    EXPECT_EQ(error, "");
    // Only the presence of these operations is checked; none of them is run.
    for (const char* op : {"OpenTab", "UpdatePurchaseScreennButton", "ConfirmPurchaseOnPurchaseScreen", "UnlocksNext",
                           "HandleCornerClaimStuff", "UpdateStatsAndGraphics"})
        EXPECT_TRUE(host().registry.HasOp(std::string("CollectionManager.") + op)) << op;
}

// Follows a whole run: its score raises hiscore and level, both fill the unlock queue, the end
// screen offers the claim, and the back key leads into the cards. A second run then shows that
// maps already announced are not announced again.
TEST_F(CollectionScreens, ARunAnnouncesItsLevelsAndHiscoreAndPaysByTheBestMap) {
    cm().characterView->Parent()->SetActive(false);  // the panel covers the play control
    // Below the first map's mark of 15, so the run has maps to pass.
    prefs.SetInt(DataManager::hiscorePref, 10);
    prefs.SetString(DataManager::mapOwnagePref, "bb");  // the second map: a fifth more experience
    // Adding 9 before the division rounds up, so that ten points of experience for each score
    // point reach the floor even when it is no multiple of ten: a floor of 101 would give 11,
    // worth 110. The map bonus comes on top, so the level may go higher still.
    const int score = (economy().xp.LevelFloor(5) + 9) / 10;  // ten a point: past shown level 6
    EndRunAt(score);
    EXPECT_EQ(economy().run.experience, static_cast<int>(std::nearbyint(score * 10 * 1.2f)));
    ASSERT_GE(rally::state.playerLevel, 5);

    // The hiscore's maps first, then what the levels reveal: the hiscore is recorded before the
    // run's experience is added.
    std::vector<std::string> expected;
    // Which maps are passed depends on the score, which follows from the experience table, so the
    // expectation is worked out here instead of being written down.
    for (int map : {1, 2, 3})
        if (ScreenCatalogue().maps[static_cast<size_t>(map)].levelRequirement <= score) expected.push_back("Map" + std::to_string(map));
    ASSERT_FALSE(expected.empty());
    // The same entries as one grant up to level 5 queues, with the character of level 6 added.
    const std::vector<std::string> levels{"Racket1", "Racket3", "Ball1", "Ball2", "Currency3",
                                          "Currency4", "Character1", "Racket2", "Character2"};
    expected.insert(expected.end(), levels.begin(), levels.end());
    // The bonus can carry the player past level 6, where this catalogue reveals nothing more, so
    // each further level is a reward. The + 1 turns the level counted from 0 into the shown one
    // that the entries carry.
    for (int level = 7; level <= rally::state.playerLevel + 1; ++level) expected.push_back("Currency" + std::to_string(level));
    EXPECT_EQ(cm().unlockStrings, expected);

    // The end screen comes up with its corner calling for them; leaving it (here by the back
    // key) shows them, the first map in front under "MILESTONE".
    Seconds(3.0f);
    ASSERT_TRUE(Shows(gm().endScreenView.endScreen));
    EXPECT_EQ(Text(cm().endScreenCornerText), "claim");
    EXPECT_TRUE(cm().endScreenCornerFlash->ActiveSelf());
    // Leaving by the back key has to take the same way as the corner. With entries waiting, it
    // opens the unlocks instead of going straight to the menu.
    game.QueueBackKey();
    Frames(1);
    EXPECT_TRUE(Shows(cm().unlockScreen));
    EXPECT_EQ(Text(UnlockCardParent::Of(cm().unlockCardsHolder->Child(expected.size() - 1)).titleText), "Meadow");
    EXPECT_EQ(Text(cm().unlockScreenCategoryText), "MILESTONE");

    // The next run's hiscore counts from this one's.
    cm().unlockStrings.clear();
    EndRunAt(score + 1);
    const auto maps = std::count_if(cm().unlockStrings.begin(), cm().unlockStrings.end(),
                                    [](const std::string& u) { return u.rfind("Map", 0) == 0; });
    EXPECT_EQ(maps, ScreenCatalogue().maps[3].levelRequirement == score + 1 ? 1 : 0);
}

// Launches the game without rebuilding the screens, so these checks see the shipped catalogue and
// the launch's own first frame.
class CollectionLaunch : public ProgressFixture {};

TEST_F(CollectionLaunch, TheFirstFrameWearsTheStoredSelectionAndOpensTheFirstTab) {
    Returning();
    // Prefs have to be written between Returning and Launch, because the launch is what reads
    // them.
    prefs.SetString(DataManager::racketOwnagePref, "bb");
    prefs.SetInt(DataManager::selectedRacketPref, 1);
    prefs.SetString(DataManager::characterOwnagePref, "zb");  // a tampered first letter is left as it is
    Launch();
    const Catalogue& shipped = content::ShippedCatalogue();
    CollectionManager& cm = game.Collection();
    EXPECT_EQ(CollectionManager::state.currentRacket, 1);
    // The figure holds the racket's sprite and the menu shows its thumbnail, two separate fields
    // of the shipped row.
    EXPECT_EQ(PlayerScript::instance->racketSr->image->sprite, shipped.rackets[1].sprite);
    EXPECT_EQ(cm.menuCurrentRacketImage->image->sprite, shipped.rackets[1].thumbnail);
    EXPECT_EQ(Text(cm.collectionTitleText), "CHARACTERS");
    // Loading fills each string up to its catalogue's length and keeps the letters already there,
    // including the "z". A map string this test never wrote still comes out with its first map
    // owned.
    EXPECT_EQ(prefs.GetString(DataManager::racketOwnagePref), Padded("bb", shipped.rackets.size()));
    EXPECT_EQ(prefs.GetString(DataManager::mapOwnagePref), Padded("b", shipped.maps.size()));
    EXPECT_EQ(prefs.GetString(DataManager::characterOwnagePref), Padded("zb", shipped.characters.size()));
    EXPECT_EQ(Text(cm.endScreenCornerText), "menu");
    EXPECT_EQ(cm.characterListHolder->Children().size(), shipped.characters.size());
}

// Opens three layers at once, the unlocks, the purchase screen and the panel, and presses back
// until none is left. One press may act on one layer only, from the top down.
TEST_F(CollectionScreens, TheBackKeyTakesTheTopmostCollectionScreenFirst) {
    cm().AddLevelToUnlocks(3);  // one reward card
    // A second reward, so the first press has a card to go on to and the second press meets the
    // last one.
    cm().AddLevelToUnlocks(4);
    cm().OpenUnlocksScreen();
    cm().OpenPurchaseScreen("Racket", 1);
    game.QueueBackKey();
    Frames(1);
    // Back works like the "next" button here: one card is dismissed and the screen stays. The
    // purchase screen was opened later, but order of opening does not decide which is on top.
    EXPECT_EQ(cm().unlockStrings.size(), 1u);  // the unlocks sit above the purchase screen
    game.QueueBackKey();
    Frames(1);
    // On the last card the press closes the screen, which starts its animation.
    EXPECT_EQ(cm().unlockScreen->animator->state, 1);
    game.QueueBackKey();  // still closing: the key is swallowed
    Frames(1);
    // The purchase screen must still be at state 0. Without the swallowing, a quick second press
    // would close a screen the player has not yet seen again.
    EXPECT_EQ(cm().purchaseScreenView.purchaseScreen->animator->state, 0);
    Seconds(0.6f);
    game.QueueBackKey();
    Frames(1);
    // With the unlocks gone the next press reaches the purchase screen, and the one after that
    // closes the panel with its lists.
    EXPECT_EQ(cm().purchaseScreenView.purchaseScreen->animator->state, 1);
    Seconds(0.6f);
    game.QueueBackKey();
    Frames(1);
    Seconds(0.6f);
    EXPECT_FALSE(Shows(cm().characterView));
    game.QueueBackKey();  // nothing of the collection open: the menu ignores it
    Frames(1);
    EXPECT_TRUE(Shows(gm().menuView.menuScreen));
}
