// The offer screen: what each refusal offers, what its slots buy, how it closes, the end
// screen's drawn offer, and the menu glue around it; with the challenge slots sold through it.
#include <functional>
#include <set>

#include "StoreFixture.h"
#include "challenges/ChallengeManager.h"
#include "shop/Purchases.h"
#include "collection/CollectionManager.h"

namespace {

// Drives the offer screen through the collection, game and challenge managers with a sandbox store
// behind them, then reads back slot ids, texts, animator states and prefs. A refusal or a top bar
// click opens the screen, which fills three slots; buying from a slot goes through the store,
// whose results arrive with the following frames. Throughout, state 0 of the screen means open and
// state 1 means closing, and a closing screen stays active for about half a second, so the tests
// check the state first and the visibility after 0.6 s. Prefs and the global rally state are
// shared by all of these steps, so their order within a test matters.
class Offers : public StoreFixture {
protected:
    CollectionManager& cm() { return *CollectionManager::instance; }
    ChallengeManager& challenges() { return *ChallengeManager::instance; }
    // A missing object reads as hidden instead of being dereferenced, and an object under a hidden
    // parent counts as hidden too.
    bool Shows(const host::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // Gives -1 for a missing object or one without an animator, which matches neither of the
    // states 0 and 1 that the tests expect.
    int State(const host::SceneObject* o) { return o && o->animator ? o->animator->state : -1; }
    // Copies the three ids in slot order, so that one comparison checks both the choice and the
    // order of the offers.
    std::vector<std::string> Slots() {
        return {cm().plugScreenSlots[0].offer, cm().plugScreenSlots[1].offer, cm().plugScreenSlots[2].offer};
    }
    // Adds the difference to what the wallet holds, which may be negative: with 30 diamonds,
    // SetDiamonds(0) adds -30.
    void SetDiamonds(int n) { wallet().Add(progress::Currency::Diamonds, n - Diamonds()); }
    void SetCoins(int n) { wallet().Add(progress::Currency::Coins, n - Coins()); }
    // Ends only because UseLife lowers the count; it must run outside anything that refills lives
    // at the same time.
    void UseAllLives() {
        while (rally::state.lives > 0) gm().UseLife();
    }
    // ASSERT_TRUE leaves only this helper, not the calling test, so a missing handler is recorded
    // as a failure and is never called.
    void Click(const host::SceneObject* o) {
        ASSERT_TRUE(o && o->onClick);
        o->onClick();
    }
};

// ---- Opening ----

TEST_F(Offers, EachRefusalOpensTheOffersForWhatItLacked) {
    using V = std::vector<std::string>;
    // The three lists are in slot order, with the offer that best answers the refusal first.
    const V coins{"CoinPack1", "CoinPack2", "CoinPack3"};
    const V diamonds{"Diamonds", "DiamondPack1", "UnlimitedLives"};
    const V lives{"FillLives", "UnlimitedLives", "Diamonds"};
    // One way to be refused: how to provoke it, the offers it must bring, and whether the strip
    // above them tells about lives or about removing ads.
    struct Case {
        const char* path;
        std::function<void()> open;
        V offers;
        bool lifeInfo;
    };
    const Case cases[] = {
        {"top bar coins", [this] { cm().ClickTopBarCoins(); }, coins, false},
        {"top bar diamonds", [this] { cm().ClickTopBarDiamonds(); }, diamonds, false},
        {"top bar lives", [this] { cm().ClickTopBarLives(); }, lives, true},
        {"an item too dear", [this] {
             cm().OpenPurchaseScreen("Racket", 1);
             // The button belongs to the purchase screen, so the screen has to be opened for an
             // item before the click can ask for its price.
             Click(cm().purchaseScreenView.purchaseScreenPurchaseButton);
         }, coins, false},
        {"a run without lives", [this] {
             UseAllLives();
             // With no life left the start is refused and the offers open instead, which is why
             // gameOn is still expected to be false below.
             gm().StartGame("Menu");
         }, lives, true},
        {"a retry without lives", [this] {
             UseAllLives();
             gm().RetryGame();
         }, lives, true},
        {"lives refilled without diamonds", [this] {
             // A life has to be missing, so that the diamonds are all the refill lacks.
             gm().UseLife();
             store().FillLivesWithDiamonds();
         }, diamonds, false},
        {"a safety net without diamonds", [this] { store().SafetyNetWithDiamonds(); }, diamonds, false},
        {"a refill of a challenge without diamonds", [this] {
             // The claim that follows the reset is the one that asks for diamonds to refill the
             // challenge.
             challenges().ResetChallenge(0);
             challenges().ClaimChallenge(0);
         }, diamonds, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each row starts from empty prefs and a new launch, so lives used up or a screen opened
        // by the row before cannot decide this one.
        prefs.DeleteAll();
        Returning();
        // Needed for the strip about removing ads: with AdsOn at 0 that strip stays hidden, as a
        // later test checks.
        prefs.SetInt("AdsOn", 1);
        LaunchStore();
        // Emptied after the launch, so that whatever the launch puts in the wallet is gone when
        // the refusal is provoked.
        SetCoins(0);
        SetDiamonds(0);
        c.open();
        ASSERT_TRUE(Shows(cm().plugScreen));
        EXPECT_EQ(State(cm().plugScreen), 0);
        EXPECT_EQ(Slots(), c.offers);
        EXPECT_EQ(Shows(cm().plugScreenLifeInfo), c.lifeInfo);
        // Exactly one of the two strips shows, whichever way the offers were opened.
        EXPECT_EQ(Shows(cm().plugScreenRemoveAdsInfo), !c.lifeInfo);
        EXPECT_EQ(State(cm().playButtonAnimator), 1) << "the play button hides under the offers";
        EXPECT_FALSE(rally::state.gameOn);
    }
}

TEST_F(Offers, SlotsShowAMoneyPriceAnAdOrADiamondPrice) {
    cm().ClickTopBarCoins();
    EXPECT_EQ(Text(cm().plugScreenSlots[0].iapPriceText), store().GetPriceWithIdentifier("CoinPack1"));
    // Without this check the line above would also pass if the slot and the store both said "N/A".
    EXPECT_NE(Text(cm().plugScreenSlots[0].iapPriceText), "N/A") << "the sandbox store has answered";
    EXPECT_EQ(Text(cm().plugScreenSlots[2].iapPriceText), store().GetPriceWithIdentifier("CoinPack3"));
    EXPECT_EQ(Text(cm().plugScreenSlots[1].iapAdditionalText), "purchase");
    EXPECT_EQ(Text(cm().plugScreenSlots[1].nameText), DataManager::GetNameWithIdentifier("CoinPack2"));

    cm().ClickTopBarLives();  // refilled in place
    EXPECT_FALSE(Shows(cm().plugScreenSlots[0].iapDetails));
    EXPECT_TRUE(Shows(cm().plugScreenSlots[0].diamondDetails));
    EXPECT_FALSE(Shows(cm().plugScreenSlots[0].free));
    EXPECT_TRUE(Shows(cm().plugScreenSlots[1].iapDetails));
    EXPECT_EQ(Text(cm().plugScreenSlots[2].iapPriceText), "AD");
    EXPECT_EQ(Text(cm().plugScreenSlots[2].iapAdditionalText), "watch");
    // Slot 0 held the money price of CoinPack1 a moment ago, so refilling the slots has to clear
    // the old text and not merely hide it.
    EXPECT_EQ(Text(cm().plugScreenSlots[0].iapPriceText), "") << "a diamond price leaves the money text empty";

    // Two diamond videos watched: the lives' third slot sells the pack instead.
    prefs.SetInt(DataManager::diaAdsWatches, 2);
    // The slots are chosen when the offers open, so the changed count of watched videos shows only
    // after opening them again.
    cm().ClickTopBarLives();
    EXPECT_EQ(Slots(), (std::vector<std::string>{"FillLives", "UnlimitedLives", "DiamondPack1"}));
    EXPECT_EQ(Text(cm().plugScreenSlots[2].iapPriceText), store().GetPriceWithIdentifier("DiamondPack1"));

    // An item the offers do not know keeps the last offers.
    cm().OpenPlugScreen("", "Nothing");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"FillLives", "UnlimitedLives", "DiamondPack1"}));
}

TEST_F(Offers, APendingLevelRewardOffersTheLivesFreeAndOpensTheUnlocks) {
    UseAllLives();
    // A waiting entry among the unlocks is what turns the first slot from a diamond price into a
    // free one.
    cm().AddToUnlocks("Currency7");
    gm().StartGame("Menu");
    ASSERT_EQ(cm().plugScreenSlots[0].offer, "FillLives");
    EXPECT_TRUE(Shows(cm().plugScreenSlots[0].free));
    EXPECT_FALSE(Shows(cm().plugScreenSlots[0].diamondDetails));
    EXPECT_EQ(Text(cm().plugScreenSlots[0].descText), "FREE IN LEVEL UP REWARDS!");
    EXPECT_EQ(State(cm().plugScreenSlots[0].descText), 1);

    const int diamonds = Diamonds();
    // The free slot leads to the unlock screen instead of the store: the unlocks show at once
    // while the offers are still closing behind them.
    cm().BuyFromPlugScreen(0);
    EXPECT_EQ(Diamonds(), diamonds) << "nothing is spent on a free refill";
    EXPECT_TRUE(Shows(cm().unlockScreen));
    EXPECT_EQ(State(cm().plugScreen), 1);
    Seconds(0.6f);
    EXPECT_FALSE(Shows(cm().plugScreen));
}

// Offers opened for lives have done their job once the lives are full: they close, and their
// strip never reads "next life in FULL".
TEST_F(Offers, LivesOffersCloseOnceARefillFillsTheLives) {
    UseAllLives();
    // Enough diamonds for the refill to succeed; with none, the store would ask for diamonds
    // instead.
    SetDiamonds(100);
    gm().StartGame("Menu");
    ASSERT_TRUE(Shows(cm().plugScreen));
    ASSERT_TRUE(Shows(cm().plugScreenLifeInfo));
    // The strip's texts are written by the frame update, so a frame has to pass before they are
    // read.
    Frames(1);
    EXPECT_EQ(Text(cm().plugScreenLifeInfoText), "next life in");
    store().FillLivesWithDiamonds();
    ASSERT_EQ(rally::state.lives, rally::state.maxLives);
    // The same frame that finds the lives full changes the strip's texts and starts the closing.
    Frames(1);
    EXPECT_EQ(Text(cm().plugScreenLifeInfoText), "lives");
    EXPECT_EQ(Text(cm().plugScreenTimerText), "FULL");
    EXPECT_EQ(State(cm().plugScreen), 1);
    Seconds(0.6f);
    EXPECT_FALSE(Shows(cm().plugScreen));

    // Opened on full lives, they stay until the player closes them.
    cm().OpenPlugScreen("", "UnlimitedLives");
    // About twice as long as closing takes, so offers that wrongly closed themselves would be gone
    // by now.
    Seconds(1.0f);
    EXPECT_TRUE(Shows(cm().plugScreen));
    EXPECT_EQ(State(cm().plugScreen), 0);
}

TEST_F(Offers, NoOffersDuringARunAndNoLivesOffersWithUnlimitedLives) {
    gm().StartGame("Menu");
    ASSERT_TRUE(rally::state.gameOn);
    // Both ways in are refused while a run is on: the click on the top bar and the direct call.
    cm().ClickTopBarDiamonds();
    cm().OpenPlugScreen("Store", "Diamonds");
    EXPECT_FALSE(Shows(cm().plugScreen));
    // Ends the run, so that the next refusal can come only from the unlimited lives and not from
    // gameOn.
    EndRunAt(1);

    prefs.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, 1);
    cm().ClickTopBarLives();
    EXPECT_FALSE(Shows(cm().plugScreen));
    cm().ClickTopBarDiamonds();
    // Unlimited lives would be the third offer for missing diamonds; once owned, its slot goes to
    // CoinPack2.
    EXPECT_EQ(cm().plugScreenSlots[2].offer, "CoinPack2");

    prefs.SetInt("AdsOn", 0);
    cm().OpenPlugScreen("", "DoubleXp");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"DoubleXp", "CoinPack1", "Diamonds"}));
    // With ads already off there is nothing to remove, so the strip stays away although these are
    // not lives offers.
    EXPECT_FALSE(Shows(cm().plugScreenRemoveAdsInfo));
}

// ---- Buying ----

TEST_F(Offers, EachSlotPaysOnceThroughTheStore) {
    cm().ClickTopBarCoins();
    const int coins = Coins();
    cm().BuyFromPlugScreen(1);
    // Gives the sandbox store a frame to deliver before the record and the wallet are read.
    Frames(1);
    EXPECT_EQ(doubles().record.purchases, std::vector<std::string>{"vexacoinpacktwo"});
    EXPECT_EQ(Coins(), coins + 1250);
    EXPECT_TRUE(Shows(cm().plugScreen)) << "a pack leaves the offers up";
    // These are the indices just outside the slots 0 to 2; they must buy nothing and touch no
    // memory beyond the array.
    for (int slot : {-1, 3}) cm().BuyFromPlugScreen(slot);
    Frames(1);
    EXPECT_EQ(doubles().record.purchases.size(), 1u);

    // The video: one ad, its diamonds once, however often the slot is tapped while it runs.
    cm().ClickTopBarDiamonds();
    // Starting from zero makes the payout readable: one video gives 10, and a second payout would
    // show as 20.
    SetDiamonds(0);
    cm().BuyFromPlugScreen(0);
    // The second tap comes before any frame has passed, while the first video is still running,
    // and must not ask for another ad.
    cm().BuyFromPlugScreen(0);
    Frames(2);
    EXPECT_EQ(doubles().record.ads, std::vector<std::string>{StoreManager::kRewardedPlacement});
    EXPECT_EQ(Diamonds(), 10);

    // Lives for diamonds.
    gm().UseLife();
    cm().ClickTopBarLives();
    cm().BuyFromPlugScreen(0);
    EXPECT_EQ(rally::state.lives, rally::state.maxLives);
    // The refill uses up exactly the ten diamonds that the video paid.
    EXPECT_EQ(Diamonds(), 0);

    // A permanent unlock closes the offers.
    cm().BuyFromPlugScreen(1);
    Frames(1);
    // Full lives close these offers as well, so the pref and not the closing is what shows that
    // the unlock was bought.
    EXPECT_EQ(prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref), 1);
    EXPECT_EQ(State(cm().plugScreen), 1);
    Seconds(0.6f);
    EXPECT_FALSE(Shows(cm().plugScreen));
}

TEST_F(Offers, TheStoreShakesTheOffersWhenItAsksAgain) {
    SetDiamonds(0);
    store().SafetyNetWithDiamonds();
    ASSERT_TRUE(Shows(cm().plugScreen));
    // Read after the first refusal has opened the offers, so that only the shake of the second one
    // is counted.
    const int pops = cm().plugScreenContentPop->animator->clipPlays;
    store().SafetyNetWithDiamonds();
    EXPECT_EQ(cm().plugScreenContentPop->animator->clipPlays, pops + 1);
    // Both refusals sound the error, the one that opens the offers and the one that finds them
    // open.
    EXPECT_EQ(sound.Count("mildErrorSound"), 2);
}

// ---- Closing ----

TEST_F(Offers, TheBackKeyClosesTheOffersFirstAndOnlyOnce) {
    EndRunAt(2);
    Seconds(1.5f);  // the end screen is up
    cm().OpenPurchaseScreen("Racket", 1);
    // Three layers now lie on each other: the end screen, the purchase screen and the offers. Each
    // back press may close only the topmost.
    cm().ClickTopBarCoins();
    gm().HitBackButton();
    EXPECT_EQ(State(cm().plugScreen), 1);
    EXPECT_EQ(State(cm().purchaseScreenView.purchaseScreen), 0);
    gm().HitBackButton();  // the offers are still on their way out
    // The press is swallowed while the offers close; passed on, a quick double press would also
    // shut the purchase screen.
    EXPECT_EQ(State(cm().purchaseScreenView.purchaseScreen), 0);
    EXPECT_TRUE(Shows(gm().endScreenView.endScreen));
    Seconds(0.6f);
    EXPECT_FALSE(Shows(cm().plugScreen));
    // The offers are gone, so this press reaches the purchase screen, and the end screen below it
    // stays.
    gm().HitBackButton();
    EXPECT_EQ(State(cm().purchaseScreenView.purchaseScreen), 1);
    EXPECT_TRUE(Shows(gm().endScreenView.endScreen));
}

TEST_F(Offers, ClosingBringsThePlayButtonBackAtOnce) {
    cm().ClickTopBarDiamonds();
    ASSERT_EQ(State(cm().playButtonAnimator), 1);
    cm().ClosePlugScreen();
    // State 0 brings the button back as closing starts, without waiting for the offers to
    // disappear.
    EXPECT_EQ(State(cm().playButtonAnimator), 0);
    EXPECT_TRUE(Shows(cm().plugScreen)) << "hidden 0.5 s later";
}

// ---- The end screen ----

TEST_F(Offers, TheEndScreenDrawsOneOfferFromWhatIsStillForSale) {
    // One state of the player and the exact set of offers that may be drawn in it.
    struct Case {
        int lives;
        bool unlimited;
        bool doubleXp;
        std::set<std::string> possible;
    };
    const Case cases[] = {
        {8, false, false, {"DoubleXp", "UnlimitedLives", "Diamonds", "CoinPack1"}},
        {3, false, false, {"DoubleXp", "UnlimitedLives", "FillLives", "Diamonds", "CoinPack1"}},
        {4, false, true, {"UnlimitedLives", "Diamonds", "CoinPack1"}},
        {3, true, true, {"Diamonds", "CoinPack1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        // The refill is on offer at 3 lives but not at 4 or 8, and unlimited lives remove it even
        // at 3.
        rally::state.lives = c.lives;
        // Writes the 0 as well as the 1, so no row inherits a purchase from the row before.
        prefs.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, c.unlimited ? 1 : 0);
        prefs.SetInt(DataManager::hasPurchasedDoubleXp, c.doubleXp ? 1 : 0);
        std::set<std::string> drawn;
        // Enough draws to see every candidate: if five offers were equally likely, the chance of
        // missing one in 200 draws would be about 2e-19.
        for (int k = 0; k < 200; ++k) {
            cm().UpdateEndscreenPlugButton();
            drawn.insert(cm().currentSelectedPlugScreenString);
            EXPECT_EQ(Text(cm().endScreenPlugText), DataManager::GetNameWithIdentifier(cm().currentSelectedPlugScreenString));
        }
        // Equality checks both directions: nothing already owned is drawn, and nothing still for
        // sale is left out.
        EXPECT_EQ(drawn, c.possible);
    }
}

TEST_F(Offers, TheEndScreenButtonOpensItsOfferAndARunEndDrawsAgain) {
    rally::state.lives = 2;
    std::set<std::string> drawn;
    // If four offers were equally likely, twelve ends would all agree about once in four million
    // runs of the test.
    for (int k = 0; k < 12; ++k) {
        EndRunAt(1, "Retry");
        drawn.insert(cm().currentSelectedPlugScreenString);
    }
    EXPECT_GT(drawn.size(), 1u) << "each run end draws";
    Click(host().scene.Find("EndScreenPlugButton"));
    ASSERT_TRUE(Shows(cm().plugScreen));
    // The first slot must sell what the button named, so the drawn id has to survive from the
    // run's end until the click.
    EXPECT_EQ(cm().plugScreenSlots[0].offer, cm().currentSelectedPlugScreenString);
}

// ---- Challenge slots ----

TEST_F(Offers, ABoughtSlotOpensAtOnceOnTheChallengesScreen) {
    rally::state.playerLevel = 5;  // below slot 2's level
    // The manager looks at whether this screen is active to decide if a bought slot opens at once,
    // so a bare object is enough here.
    host::SceneObject* screen = host().scene.Create("TestChallengeScreen", nullptr, host::Space::Ui);
    cm().challengeScreen = screen;
    ASSERT_FALSE(challenges().HasAccessToChallengeSlot(1));
    challenges().slots[1].timer = 90.0f;
    // Claiming a slot without access buys it. The purchase is recorded immediately, but access
    // comes only with the next frame.
    challenges().ClaimChallenge(1);
    EXPECT_EQ(doubles().record.purchases, std::vector<std::string>{"vexachallengetwo"});
    Frames(1);
    EXPECT_TRUE(challenges().HasAccessToChallengeSlot(1));
    EXPECT_TRUE(challenges().slots[1].access);
    EXPECT_LE(challenges().slots[1].timer, 0.0f) << "its first challenge comes at once";

    // Bought away from the screen: the flag alone, the wait runs on.
    screen->SetActive(false);
    challenges().slots[2].timer = 90.0f;
    challenges().ClaimChallenge(2);
    EXPECT_EQ(doubles().record.purchases.back(), "vexachallengethree");
    Frames(1);
    EXPECT_EQ(prefs.GetInt(DataManager::hasPurchasedChallengeSlot3pref), 1);
    // The single frame takes far less than ten seconds off the 90, so a value above 80 means that
    // the wait was not cut short.
    EXPECT_GT(challenges().slots[2].timer, 80.0f);
    // Open already: nothing more is sold.
    challenges().ClaimChallenge(1);
    // Still the two purchases from before: with access, a claim no longer reaches the store.
    EXPECT_EQ(doubles().record.purchases.size(), 2u);
}

// ---- Menu glue ----

TEST_F(Offers, TheEndScreenCornerCallsTheGiftOnlyWhenItIsReadyAndTheStoreIsDown) {
    EndRunAt(1);
    Seconds(1.5f);
    rally::state.freeGiftTimer = 100.0f;
    cm().HandleEndscreenGiftStuff();
    EXPECT_EQ(Text(cm().endScreenCornerStoreText), "shop");
    rally::state.freeGiftTimer = 0.0f;
    cm().HandleEndscreenGiftStuff();
    EXPECT_EQ(Text(cm().endScreenCornerStoreText), "free gift");
    EXPECT_EQ(State(cm().endScreenCornerStoreText), 1);
    store().OpenFullScreenStore();
    EXPECT_EQ(Text(cm().endScreenCornerStoreText), "shop");
    // The label is read without letting time pass, so it must not wait for the store's closing
    // movement to finish.
    store().CloseFullScreenStore();
    EXPECT_EQ(Text(cm().endScreenCornerStoreText), "free gift") << "a closing store counts as down";
}

}  // namespace

namespace {

TEST_F(Offers, LeavingTheEndScreenRefreshesTheTabTheMenuWasLeftOn) {
    EndRunAt(1);
    Seconds(1.5f);
    rally::state.playerLevel = 60;  // every racket revealed
    cm().OpenTab(1);
    const std::string before = Text(cm().collectionOwnsText);
    cm().MarkItemOwned("Racket", 2);  // bought away from the list, which still shows the old count
    // Establishes that the text is out of date, so the change checked below can come only from
    // closing the end screen.
    ASSERT_EQ(Text(cm().collectionOwnsText), before);
    gm().CloseEndScreen();
    EXPECT_TRUE(cm().racketsView->ActiveSelf());
    EXPECT_FALSE(cm().characterView->ActiveSelf());
    EXPECT_NE(Text(cm().collectionOwnsText), before);
    const std::string refreshed = Text(cm().collectionOwnsText);
    cm().OpenTab(1);
    // Opening the tab by hand gives the same text, so closing the end screen refreshed the count
    // completely.
    EXPECT_EQ(Text(cm().collectionOwnsText), refreshed);
}

}  // namespace

namespace {

TEST_F(Offers, TheLivesOffersTickWithTheLifeClock) {
    gm().UseLife();
    cm().ClickTopBarLives();
    Frames(1);  // the clock's first reading
    const int ticks = sound.Count("timerClick");
    // The extra 0.05 s lets the third whole second fall safely inside the wait in spite of
    // rounding in the frame times.
    Seconds(3.05f);
    EXPECT_EQ(sound.Count("timerClick"), ticks + 3) << "one tick a second";
    EXPECT_NE(Text(cm().plugScreenTimerText), "FULL");

    cm().ClickTopBarCoins();  // the lives' strip is hidden: no clock to hear
    const int hidden = sound.Count("timerClick");
    // Two seconds would have brought two more ticks if the clock were still heard.
    Seconds(2.0f);
    EXPECT_EQ(sound.Count("timerClick"), hidden);
}

}  // namespace
