// The gift and its clock, the rewarded ads and the mid-roll, and what diamonds buy.
#include <algorithm>
#include <cmath>

#include "CutOffStore.h"
#include "StoreFixture.h"
#include "progress/AudioManager.h"

namespace {

// Drives the store through its gift, ads and diamond purchases, checking balances, clocks and
// screen state after each step. Opening a gift rolls two parallel lists, giftRewards and
// giftRewardAmounts, whose entry k belongs to bubble k; taps pay the bubbles out, a summary
// follows, and an ad can triple what was collected. The Gift tests read the running game, where
// results arrive only after frames have run, so most of them call Seconds or Frames between an
// action and its check. The GiftCut tests instead cut the store off after a number of writes,
// launch again, and judge what is on the disk.
class Gift : public StoreFixture {
protected:
    // Counts over everything recorded so far in the test, and rewarded ads land in the same list,
    // so the entries are filtered by name and callers compare with an earlier total.
    int Interstitials() {
        return static_cast<int>(std::count(doubles().record.ads.begin(), doubles().record.ads.end(), "interstitial"));
    }
    // A run that ends, and its end screen up.
    void EndRunAndShowEndScreen(int score) {
        EndRunAt(score);
        Seconds(1.5f);
    }
    // A gift fills three to five bubbles, so the holder can have inactive children, which are left
    // out. The order stays that of the children.
    std::vector<host::SceneObject*> ShownBubbles() {
        std::vector<host::SceneObject*> shown;
        for (host::SceneObject* b : store().giftBubbles->Children())
            if (b->ActiveSelf()) shown.push_back(b);
        return shown;
    }
};

// ---- The gift ----

TEST_F(Gift, ABurstHoldsCoinsThenExperienceAndEachBubblePaysOnce) {
    // The expectations hold for any roll, so they are repeated over twelve seeds, and the trace
    // names the seed that failed.
    for (uint64_t s = 1; s <= 12; ++s) {
        SCOPED_TRACE(s);
        seed = s;
        prefs.DeleteAll();  // level 0 for each
        Returning();
        LaunchStore();
        // A timer at zero makes the gift free, so no price has to be subtracted from the diamonds
        // expected below.
        rally::state.freeGiftTimer = 0.0f;
        const int coins = Coins(), diamonds = Diamonds(), xp = economy().xp.amount;
        store().OpenGiftScreen(true);
        Seconds(3.0f);

        const std::vector<std::string>& types = store().giftRewards;
        const std::vector<int>& amounts = store().giftRewardAmounts;
        const size_t n = types.size();
        // These stop the test instead of only failing it, because the first two entries are
        // indexed next and n selects one of three position lists.
        ASSERT_GE(n, 3u);
        ASSERT_LE(n, 5u);
        EXPECT_EQ(types[0], "Currency");
        EXPECT_EQ(types[1], "Experience");
        int wantCoins = 0, wantDiamonds = 0, wantXp = 0;
        for (size_t k = 0; k < n; ++k) {
            const int a = amounts[k];
            if (types[k] == "Currency") {
                // Coins come in steps of five: 15 passes, while 12 and 30 both fail.
                EXPECT_TRUE(a % 5 == 0 && a >= 5 && a <= 25) << a;
                wantCoins += a;
            } else if (types[k] == "SpecialCurrency") {
                EXPECT_TRUE(a >= 1 && a <= 3) << a;
                wantDiamonds += a;
            } else {
                // Anything that is neither kind of currency has to be experience; an unknown type
                // ends the test here and is never added to the wrong total.
                ASSERT_EQ(types[k], "Experience");
                EXPECT_TRUE(a % 10 == 0 && a >= 20 && a <= 50) << "level 0: " << a;
                wantXp += a;
            }
        }

        // Every bubble out, each on a place of its own from the list for n.
        const std::vector<host::SceneObject*> shown = ShownBubbles();
        ASSERT_EQ(shown.size(), n);
        const std::vector<host::Vec2>& places =
            n == 3 ? store().bubblePositions3 : n == 4 ? store().bubblePositions4 : store().bubblePositions5;
        // Being on the list is not enough, since all bubbles stacked on one listed place would
        // pass that check. The places already used are kept to rule it out.
        std::vector<host::Vec2> taken;
        for (host::SceneObject* b : shown) {
            const host::Vec2 at = b->rect->anchoredPosition;
            EXPECT_NE(std::find(places.begin(), places.end(), at), places.end());
            EXPECT_EQ(std::find(taken.begin(), taken.end(), at), taken.end()) << "two bubbles share a place";
            taken.push_back(at);
        }
        // Rewards of the same type add up. With Currency 10, Experience 30 and Currency 5 the
        // coins must rise by 15, and by no more after the double taps.
        for (host::SceneObject* b : shown) {
            b->onClick();
            b->onClick();  // a second tap pays nothing
        }
        EXPECT_EQ(Coins(), coins + wantCoins);
        EXPECT_EQ(Diamonds(), diamonds + wantDiamonds);
        EXPECT_EQ(economy().xp.amount, xp + wantXp);
        EXPECT_EQ(store().bubblesCollected, static_cast<int>(n));
    }
}

// Follows the screen by its animator state: 3 is the summary, the first background click skips it
// to 4, and the second starts the close with 1. A close request while the gift is still opening
// has no effect.
TEST_F(Gift, TheScreenClosesOnlyAfterTheSummary) {
    rally::state.freeGiftTimer = 0.0f;
    store().OpenGiftScreen(true);
    store().CloseGiftScreen();
    EXPECT_TRUE(store().giftScreen->ActiveSelf()) << "closed while opening";
    store().OpenGiftScreen(true);
    // No frame has run since the first opening restarted the clock, so it still reads exactly 900.
    EXPECT_EQ(rally::state.freeGiftTimer, 900.0f) << "a second gift opened on top";
    Seconds(3.0f);
    for (host::SceneObject* b : ShownBubbles()) b->onClick();
    Seconds(1.0f);
    EXPECT_TRUE(store().justOpenedGift);
    EXPECT_EQ(store().giftScreen->animator->state, 3);
    EXPECT_EQ(Text(store().giftScreenCornerText), "skip");
    store().GiftScreenBackgroundClick();
    EXPECT_EQ(store().giftScreen->animator->state, 4);
    EXPECT_EQ(Text(store().giftScreenCornerText), "close");
    store().GiftScreenBackgroundClick();
    EXPECT_EQ(store().giftScreen->animator->state, 1);
    // The close is animated, so the screen object goes inactive only some time after the state has
    // changed.
    Seconds(0.6f);
    EXPECT_FALSE(store().giftScreen->ActiveSelf());
}

// With 9 diamonds the gift is refused with a sound and nothing is taken. Adding 3 makes 12, and
// the price of 10 leaves 2.
TEST_F(Gift, AGiftThatIsNotFreeCostsTenDiamondsOrNothing) {
    rally::state.freeGiftTimer = 300.0f;
    wallet().Add(progress::Currency::Diamonds, 9);
    store().OpenGiftScreen(true);
    EXPECT_FALSE(store().giftOpeningInProgress);
    EXPECT_EQ(Diamonds(), 9);
    EXPECT_EQ(sound.Count(game.Audio().mildErrorSound), 1);

    wallet().Add(progress::Currency::Diamonds, 3);
    store().OpenGiftScreen(true);
    EXPECT_TRUE(store().giftOpeningInProgress);
    EXPECT_EQ(Diamonds(), 2);
    // Exact equality works because no frame runs in this test, so only the purchase itself could
    // have moved the timer.
    EXPECT_EQ(rally::state.freeGiftTimer, 300.0f) << "a bought gift leaves the free one's clock";
    // A single event after two attempts shows that the refused one was not logged.
    EXPECT_EQ(host().analytics.Count("Gift", "Dia"), 1);
}

// The collected totals are set by hand, with no bubbles tapped. Those 15 coins were already
// counted as paid, so the bonus is 30 and the summary ends at 45; likewise 40 experience gives 80
// more and shows 120. No diamonds were collected, so none are added.
TEST_F(Gift, TriplingAddsTwiceTheTotalsAgain) {
    const int coins = Coins(), xp = economy().xp.amount, diamonds = Diamonds();
    store().giftOpeningInProgress = true;
    store().giftCollectedCoins = 15;
    store().giftCollectedXp = 40;
    store().TripleGiftReward();
    // The button goes within the call, before the ad has reported its result, so it cannot be
    // tapped a second time meanwhile.
    EXPECT_FALSE(store().tripleRewardButton->ActiveSelf());
    Frames(1);
    EXPECT_EQ(Coins(), coins + 30);
    EXPECT_EQ(economy().xp.amount, xp + 80);
    EXPECT_EQ(Diamonds(), diamonds);
    // The balances are right after one frame, but the summary's texts are read only after two
    // seconds.
    Seconds(2.0f);
    EXPECT_EQ(Text(store().giftCollectedCoinAmountText), "45");
    EXPECT_EQ(Text(store().giftCollectedXpAmountText), "120");
    EXPECT_EQ(Text(store().collectedTitleText), "tripled");
}

TEST_F(Gift, TotalsAtTheEndOfTheIntRangeStayThere) {
    // Both set from the console: the gift's sums saturate instead of wrapping.
    rally::state.playerLevel = 2147483647;
    store().OpenGift(false);
    for (size_t k = 0; k < store().giftRewards.size(); ++k)
        if (store().giftRewards[k] == "Experience") { EXPECT_EQ(store().giftRewardAmounts[k], 2147483647); }
    // 2147483000 plus 1000 is 353 past the largest int, so a plain addition would overflow. The
    // total has to stop at 2147483647, and tripling that must leave it there.
    store().giftCollectedCoins = 2147483000;
    store().CollectBubble("Currency", 1000);
    EXPECT_EQ(store().giftCollectedCoins, 2147483647);
    store().TripleRewardSuccess();
    EXPECT_EQ(store().giftCollectedCoins, 2147483647);
}

TEST_F(Gift, TheReadyGiftShowsOnTheMenuAndTheEndScreen) {
    rally::state.freeGiftTimer = 0.5f;
    EXPECT_FALSE(store().menuStoreNewBall->ActiveSelf());
    EXPECT_TRUE(store().giftDiamondsObjects[0]->ActiveSelf());
    // One second carries the timer from 0.5 past zero, which is when the badge and the free label
    // must replace the diamond price.
    Seconds(1.0f);
    EXPECT_TRUE(store().menuStoreNewBall->ActiveSelf());
    EXPECT_TRUE(store().giftFreeObjects[0]->ActiveSelf());
    EXPECT_FALSE(store().giftDiamondsObjects[0]->ActiveSelf());
    EndRunAndShowEndScreen(1);
    EXPECT_EQ(Text(store().endScreenCornerStoreText), "free gift");
    // Opening the gift restarts the clock, so both hints have to go at once, without a frame in
    // between.
    store().OpenGiftScreen(true);
    EXPECT_EQ(Text(store().endScreenCornerStoreText), "shop");
    EXPECT_FALSE(store().menuStoreNewBall->ActiveSelf());
}

// ---- The gift's clock ----

TEST_F(Gift, TheClockIsStoredAtOnceOnOpeningAndResumesFromTheLastSave) {
    rally::state.freeGiftTimer = 0.0f;
    store().OpenGiftScreen(false);
    // Launching again without quitting first stands for a kill, so only what was already written
    // survives.
    LaunchStore();  // killed straight after
    EXPECT_EQ(prefs.GetFloat(DataManager::freeGiftTimerPref), 900.0f);
    // The new launch has already run a little of the clock, hence a tolerance where the stored
    // value is compared exactly.
    EXPECT_NEAR(rally::state.freeGiftTimer, 900.0f, 0.02f);

    Seconds(25.0f);
    LaunchStore();  // killed 5 s after the save at 20 s: those 5 s count again
    EXPECT_NEAR(rally::state.freeGiftTimer, 880.0f, 0.1f);
    clock.Advance(3 * 3600.0);  // away for hours: the gift runs only while the game does
    LaunchStore();
    EXPECT_NEAR(rally::state.freeGiftTimer, 880.0f, 0.1f);
}

// Plays random scripts of play, kills and clock changes. A kill takes back the gift's progress
// since its last save, but played keeps counting that time, so played can only run ahead of the
// gift's clock. A gift that is ready before 900 played seconds therefore got time from somewhere
// else.
TEST_F(Gift, NoSequenceOfLaunchesKillsAndClockChangesGivesTheGiftEarly) {
    for (uint64_t s = 1; s <= 4; ++s) {
        SCOPED_TRACE(s);
        host::Random script(s);
        rally::state.freeGiftTimer = 0.0f;
        store().OpenGiftScreen(false);
        double played = 0.0;
        bool ready = false;
        for (int step = 0; step < 80 && !ready; ++step) {
            // Two of the five outcomes play, for up to about 40 seconds each; the rest launch
            // again, two of them after moving the clock or its offset by whole hours in either
            // direction.
            switch (script.Below(5)) {
                case 0:
                case 1: {
                    const int frames = script.Range(1, 40 * 60);
                    Frames(frames);
                    played += frames / 60.0;
                    break;
                }
                case 2: LaunchStore(); break;  // a kill: what ran since the last save is lost
                case 3: clock.Advance(script.Range(-48, 49) * 3600.0); LaunchStore(); break;
                case 4: clock.SetOffset(script.Range(-12, 15) * 3600); LaunchStore(); break;
            }
            ready = rally::state.freeGiftTimer <= 0.0f;
            if (ready) { EXPECT_GE(played, 900.0 - 0.1); }
        }
        // Eighty steps may not be enough to finish the wait. A further 900 uninterrupted seconds
        // cover it whatever the script left, which also catches a clock that has stopped.
        if (!ready) {
            Seconds(900.0f);
            EXPECT_LE(rally::state.freeGiftTimer, 0.0f) << "the clock runs while the game does";
        }
    }
}

// ---- Rewarded ads ----

struct AdCase {
    // A pointer to a member function, so one table can run both kinds of ad through the same
    // checks.
    void (StoreManager::*show)();
    host::AdResult result;
    bool pays;
};

TEST_F(Gift, OnlyAFinishedAdPaysAndItPaysOnce) {
    const AdCase cases[] = {
        {&StoreManager::ShowAdForCoins, host::AdResult::Finished, true},
        {&StoreManager::ShowAdForCoins, host::AdResult::Skipped, false},
        {&StoreManager::ShowAdForCoins, host::AdResult::Failed, false},
        {&StoreManager::ShowAdForDiamonds, host::AdResult::Finished, true},
        {&StoreManager::ShowAdForDiamonds, host::AdResult::Skipped, false},
        {&StoreManager::ShowAdForDiamonds, host::AdResult::Failed, false},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(host::AdResultName(c.result));
        // Comparing the pointer tells which balance the case is about; every later choice in the
        // loop depends on it.
        const bool forCoins = c.show == &StoreManager::ShowAdForCoins;
        const int before = forCoins ? Coins() : Diamonds();
        const int watches = prefs.GetInt(DataManager::diaAdsWatches);
        doubles().ads.next = c.result;
        (store().*c.show)();
        (store().*c.show)();  // a second tap while the ad runs
        EXPECT_TRUE(store().adCheatPreventerIsOn);
        EXPECT_EQ(forCoins ? Coins() : Diamonds(), before) << "paid inside the call";
        Frames(3);
        // The coin reward depends on the game's current price, so it is asked for, while the
        // diamond reward is a fixed 10.
        const int reward = forCoins ? gm().GetCurrentCoinAdPrice() : 10;
        EXPECT_EQ(forCoins ? Coins() : Diamonds(), before + (c.pays ? reward : 0));
        EXPECT_FALSE(store().adCheatPreventerIsOn);
        // The watch counter rises for skipped and failed ads too, though they pay nothing.
        if (!forCoins) { EXPECT_EQ(prefs.GetInt(DataManager::diaAdsWatches), watches + 1); }
    }
    // Six cases with two taps each make twelve calls but only six ads, so the second tap never
    // started one.
    EXPECT_EQ(doubles().record.ads.size(), 6u);
}

TEST_F(Gift, TheEndScreensCoinOfferIsAnAd) {
    host::SceneObject* offer = gm().endScreenView.endScreenSpecialOfferHolder;
    offer->SetActive(true);
    offer->onClick();
    // The offer disappears on the tap, a frame before the coins arrive.
    EXPECT_FALSE(offer->ActiveSelf());
    Frames(1);
    EXPECT_EQ(Coins(), gm().GetCurrentCoinAdPrice());
    EXPECT_EQ(host().analytics.Count("Adverts", "Coins"), 1);
}

TEST_F(Gift, AnAdNotReadyIsOnCooldown) {
    doubles().ads.ready = false;
    store().ShowAdForDiamonds();
    Frames(1);
    EXPECT_EQ(PopUp(), "ad is on cooldown");
    // The guard against double taps must be released here as well, or no later ad could be
    // started.
    EXPECT_FALSE(store().adCheatPreventerIsOn);
    EXPECT_EQ(Diamonds(), 0);
    EXPECT_EQ(prefs.GetInt(DataManager::diaAdsWatches), 0);
}

// The skipped ad leaves the run ended but gives the button back for another try. The result is set
// once and the second ad still pays, so it applies to one ad only.
TEST_F(Gift, AFinishedContinueAdContinuesTheRunOnce) {
    doubles().ads.next = host::AdResult::Skipped;
    EndRunAndShowEndScreen(6);
    ASSERT_TRUE(store().endScreenContinueButtonHolder->ActiveSelf());
    host::SceneObject* button = host().scene.Find("ContinueButton");
    button->onClick();
    EXPECT_TRUE(store().clickPreventer->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(rally::state.gameOn);
    EXPECT_FALSE(store().clickPreventer->ActiveSelf());

    button->onClick();
    Frames(1);
    EXPECT_TRUE(rally::state.gameOn);
    EXPECT_TRUE(rally::state.hasUsedContinueGameOnThisRun);
    EXPECT_EQ(rally::state.score, 6);
    EXPECT_FALSE(store().clickPreventer->ActiveSelf());

    // Changing the score sets the second ending apart from the first.
    rally::state.score = 8;  // the continued run ends
    gm().EndGame("Bounds");
    Seconds(1.5f);
    EXPECT_FALSE(store().endScreenContinueButtonHolder->ActiveSelf());
    // Called directly because the button is hidden; the count staying at 2 shows that the function
    // itself refuses, not just the screen.
    store().ShowAdForContinueGame();
    EXPECT_EQ(doubles().record.ads.size(), 2u) << "a second continue of one run";
}

// A run adds to gamesSinceAd by its score: 1 adds nothing, 2 adds one and 80 adds four. An ad
// shown sets the count back to zero.
TEST_F(Gift, TheMidRollCountsRunsAndShowsOneInThree) {
    for (int k = 0; k < 3; ++k) EndRunAndShowEndScreen(2);
    EXPECT_EQ(store().gamesSinceAd, 3);
    EXPECT_EQ(Interstitials(), 0);
    store().ShowMidRoll(1);
    EXPECT_EQ(store().gamesSinceAd, 3) << "one point counts nothing";

    int shown = 0;
    for (int k = 0; k < 60; ++k) {
        const int before = store().gamesSinceAd;
        store().ShowMidRoll(80);
        if (Interstitials() > shown) {
            ++shown;
            EXPECT_EQ(store().gamesSinceAd, 0);
        } else {
            EXPECT_EQ(store().gamesSinceAd, before + 4);
        }
    }
    // One in three of 60 calls would be about 20, so the limits are wide enough for the luck of
    // the draw but still catch ads shown every time or almost never.
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 35);

    prefs.SetInt("AdsOn", 0);
    const int before = store().gamesSinceAd;
    store().ShowMidRoll(80);
    // With ads turned off the runs are not even counted.
    EXPECT_EQ(store().gamesSinceAd, before);
}

// ---- What diamonds buy ----

TEST_F(Gift, TheTimedNetIsSoldUnderThirtySecondsLeft) {
    // The price is 20: 45 leaves 25. The 29 seconds left are replaced, not added to, so the timer
    // reads 600 and not 629.
    wallet().Add(progress::Currency::Diamonds, 45);
    rally::state.safetyNetTimer = 29.0f;
    store().SafetyNetWithDiamonds();
    EXPECT_EQ(rally::state.safetyNetTimer, 600.0f);
    EXPECT_EQ(prefs.GetFloat(DataManager::safetyNetTimerPref), 600.0f);
    EXPECT_EQ(prefs.GetString(DataManager::safetyNetSourcePref), "Diamonds");
    EXPECT_EQ(Diamonds(), 25);

    // Exactly 30 seconds is the first value that is refused, and the refusal takes no diamonds.
    rally::state.safetyNetTimer = 30.0f;
    store().SafetyNetWithDiamonds();
    EXPECT_EQ(PopUp(), "safety net already active");
    EXPECT_EQ(Diamonds(), 25);

    // A negative amount brings the wallet from 25 to 15, just under the price.
    wallet().Add(progress::Currency::Diamonds, -10);
    rally::state.safetyNetTimer = 0.0f;
    store().SafetyNetWithDiamonds();
    EXPECT_EQ(rally::state.safetyNetTimer, 0.0f) << "15 diamonds buy no net";
    EXPECT_EQ(Diamonds(), 15);
}

// The refill costs 10 whatever the number of missing lives: three are restored and 12 becomes 2.
// The last attempt fails for want of diamonds, so the used life stays missing.
TEST_F(Gift, LivesAreRefilledForTenDiamondsUnlessFull) {
    wallet().Add(progress::Currency::Diamonds, 12);
    store().FillLivesWithDiamonds();
    EXPECT_EQ(PopUp(), "already at full lives");
    EXPECT_EQ(Diamonds(), 12);
    for (int k = 0; k < 3; ++k) gm().UseLife();
    store().FillLivesWithDiamonds();
    EXPECT_EQ(rally::state.lives, rally::state.maxLives);
    EXPECT_EQ(Diamonds(), 2);
    gm().UseLife();
    store().FillLivesWithDiamonds();
    EXPECT_EQ(rally::state.lives, rally::state.maxLives - 1);
}

// ---- The gift under kills and quits ----

// A game on a store whose process can die after any write.
class GiftCut : public ::testing::Test {
protected:
    void TearDown() override { game.Quit(); }
    // A fresh process on whatever reached the disk.
    void Launch() {
        // The write limit is lifted first, since the launch has to store whatever it recovers from
        // the interrupted gift.
        store.writesLeft = -1;
        game.Launch(game::LaunchOptions{});
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Game and clock advance by the same step, so the two never drift apart.
            game.Frame(host::GameTime::kFrame);
            clock.Advance(host::GameTime::kFrame);
        }
    }
    // Reads the disk and not the game's memory, because only this survives a kill.
    int Stored(const std::string& key) { return store.disk.GetInt(key); }

    // Members are built in this order and destroyed in reverse. The game holds references to the
    // three above it, so it has to stay last.
    CutOffStore store;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{store, clock, sound};
};

// Whatever write a kill (or a quit before the bubbles are tapped) lands after, the next launch
// finds either nothing done (the diamonds, or the free gift, still there) or the whole gift: paid
// once and every rolled reward delivered once.
TEST_F(GiftCut, AKillOrAQuitAfterAnyWriteDeliversTheWholeGiftOnceOrNothing) {
    using D = DataManager;
    constexpr int kAll = StoreManager::kGiftBubbles;
    struct Case {
        const char* name;
        bool free;
        int taps;      // bubbles tapped before the end; none is a quit on the open screen
        bool tripled;  // then an ad watched to the end for the bonus on what the taps paid
    };
    for (const Case c : {Case{"paid, quit at once", false, 0, false}, Case{"paid, every bubble tapped", false, kAll, false},
                         Case{"free, quit at once", true, 0, false}, Case{"free, every bubble tapped", true, kAll, false},
                         Case{"paid, tapped and tripled", false, kAll, true},
                         Case{"free, tripled with two bubbles left", true, 1, true}}) {
        // Each pass allows one write more, until one ends with writes to spare. A scenario making
        // 7 writes is cut at 0 to 7 and ends at 8; at 7 everything was stored, but the counter is
        // at zero and it still counts as cut.
        for (int writes = 0;; ++writes) {
            SCOPED_TRACE(std::string(c.name) + ", cut after " + std::to_string(writes) + " writes");
            store.disk.DeleteAll();
            store.SetInt("TutorialCompleted", 1);
            store.SetInt("VerNum", 3);
            store.SetInt(D::specialCurrencyPref, 100);
            store.SetFloat(D::freeGiftTimerPref, c.free ? 0.0f : 600.0f);
            Launch();
            // Taken after an unlimited launch, so start-up writes neither use up the allowance nor
            // blur the comparison.
            const int coins = Stored(D::currencyPref), diamonds = Stored(D::specialCurrencyPref), xp = Stored(D::xpPref);

            store.writesLeft = writes;
            // Fetched anew in each pass, after the launch, so it refers to the store of the
            // running game.
            StoreManager& shop = *StoreManager::instance;
            shop.OpenGiftScreen(true);
            Frames(60);
            // Summed by type, as one gift can roll the same type twice. The lists are read now
            // because the next launch starts a new process.
            std::map<std::string, int> rolled, tapped;
            for (size_t k = 0; k < shop.giftRewards.size(); ++k) rolled[shop.giftRewards[k]] += shop.giftRewardAmounts[k];
            ASSERT_GE(shop.giftRewards.size(), 3u);
            if (c.taps > 0) {
                Frames(120);
                // kAll is only an upper bound; a gift with three rewards stops after three taps.
                for (int k = 0; k < c.taps && k < static_cast<int>(shop.giftRewards.size()); ++k) {
                    host::SceneObject* b = shop.giftBubbles->Child(static_cast<size_t>(k));
                    ASSERT_TRUE(b->ActiveSelf() && b->onClick);
                    b->onClick();
                    tapped[shop.giftRewards[static_cast<size_t>(k)]] += shop.giftRewardAmounts[static_cast<size_t>(k)];
                }
                Frames(60);
            }
            if (c.tripled) {
                shop.TripleGiftReward();
                Frames(10);
            }
            // Has to be read before Launch, which sets the limit back to -1.
            const bool cut = store.writesLeft == 0;
            Launch();
            EXPECT_EQ(store.GetString(StoreManager::giftJournalPref), "");
            const int price = c.free ? 0 : StoreManager::kGiftDiamondPrice;
            // A paid gift shows by its changed diamond balance. Rolled diamonds cannot hide the
            // price: at most three rewards of up to 3 make 9, less than 10, and tripled they give
            // a multiple of 3, which is never 10.
            const bool done = c.free ? store.disk.GetFloat(D::freeGiftTimerPref) > 0.0f
                                     : Stored(D::specialCurrencyPref) != diamonds;
            if (done) {
                // The ad's bonus, twice what the tapped bubbles paid, is there whole or not at all.
                const auto delivered = [&](int bonus) {
                    return Stored(D::currencyPref) == coins + rolled["Currency"] + bonus * tapped["Currency"] &&
                           Stored(D::specialCurrencyPref) ==
                               diamonds - price + rolled["SpecialCurrency"] + bonus * tapped["SpecialCurrency"] &&
                           Stored(D::xpPref) == xp + rolled["Experience"] + bonus * tapped["Experience"];
                };
                EXPECT_TRUE(delivered(0) || (c.tripled && delivered(2)))
                    << "coins " << Stored(D::currencyPref) - coins << ", diamonds " << Stored(D::specialCurrencyPref) - diamonds
                    << ", xp " << Stored(D::xpPref) - xp;
                if (c.tripled && !cut) {
                    EXPECT_TRUE(delivered(2)) << "a bonus with every write stored was not paid";
                }
            } else {
                // Nothing delivered is acceptable only when the writes ran out, and then every
                // balance must be exactly as before.
                EXPECT_TRUE(cut) << "a gift opened with every write stored was not delivered";
                EXPECT_EQ(Stored(D::currencyPref), coins);
                EXPECT_EQ(Stored(D::specialCurrencyPref), diamonds);
                EXPECT_EQ(Stored(D::xpPref), xp);
            }
            if (!cut) break;
            ASSERT_LT(writes, 40) << "the gift never finished";
        }
    }
}

// An entry found at launch is delivered once when a gift (and its bonus) could have written it,
// and dropped, paying nothing, when not.
TEST_F(GiftCut, AnEntryFoundAtLaunchPaysOnceOnlyWhatAGiftCouldHaveWritten) {
    using D = DataManager;
    struct Case {
        // Coins add up over all pairs, those after x3 included: 5, 5 and 20 make 30. With 2 as the
        // third number the second reward, the experience, is left out while both coin rewards
        // still pay. The refused entries pay nothing at all, even when they begin with pairs that
        // would be fine alone.
        const char* entry;
        int coins, xp;  // what it pays
    } cases[] = {
        {"tripled -1 0 0 Currency 30", 30, 0},
        {"tripled -1 0 0 Currency 30 Experience 8", 30, 8},
        {"free -1 0 0 Currency 5 Experience 10 Currency 5 x3 Currency 20", 30, 10},
        {"free -1 0 2 Currency 5 Experience 10 Currency 5 x3 Currency 20", 30, 0},  // the experience was paid
        {"tripled -1 0 0 Currency 999999", 0, 0},
        {"tripled -1 0 0 Gems 30", 0, 0},
        {"tripled -1 0 0", 0, 0},
        {"tripled -1 0 0 Currency 2 Currency 2 Currency 2 Currency 2", 0, 0},
        {"free -1 0 0 Currency 5 Experience 10 Currency 5 x3", 0, 0},
        {"free -1 0 0 Currency 5 Experience 10 Currency 5 x3 Currency 20 x3 Currency 20", 0, 0},
        {"free -1 0 0 x3 Currency 20", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        store.disk.DeleteAll();
        store.SetInt("TutorialCompleted", 1);
        store.SetInt("VerNum", 3);
        store.SetFloat(D::freeGiftTimerPref, 600.0f);
        store.SetString(StoreManager::giftJournalPref, c.entry);
        Launch();
        // The disk was wiped, so the balances start at zero and the stored values are the payout
        // itself.
        EXPECT_EQ(Stored(D::currencyPref), c.coins);
        EXPECT_EQ(Stored(D::xpPref), c.xp);
        EXPECT_EQ(store.GetString(StoreManager::giftJournalPref), "");
        Launch();
        EXPECT_EQ(Stored(D::currencyPref), c.coins) << "paid again at the next launch";
    }
}

}  // namespace
