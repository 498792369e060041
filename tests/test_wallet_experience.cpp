// Coins, diamonds and experience: the one change each, the texts, the rolling counters, the
// level table and the bar.
#include <cmath>
#include <limits>

#include "ProgressFixture.h"

namespace {

// Follows coins, diamonds and experience from a change to the screen, comparing the amount held,
// the stored preference and the number shown. The first two change together at once, while the
// shown number rolls after them, so the tests step frames before they read a rolled text.
// `Showing` counts the active children of a holder, which is how the pops of a rolling counter are
// measured. The level table is checked apart from the game, on an `Experience` with its own
// in-memory store, and the run tests cover how a score turns into coins and experience.
int Showing(const host::SceneObject* holder) {
    int n = 0;
    for (const host::SceneObject* c : holder->Children()) n += c->ActiveSelf();
    return n;
}

}  // namespace

class Wallet : public ProgressFixture {
protected:
    void SetUp() override { Launch(); }
};

TEST_F(Wallet, AddWritesThroughAndNeverRefuses) {
    wallet().Add(progress::Currency::Coins, 200);
    wallet().Add(progress::Currency::Coins, -300);
    EXPECT_EQ(prefs.GetInt(DataManager::currencyPref), -100);  // callers check first
    EXPECT_EQ(wallet().Stored(progress::Currency::Coins), -100);
    wallet().Add(progress::Currency::Diamonds, 12);
    EXPECT_EQ(wallet().Stored(progress::Currency::Diamonds), 12);
    EXPECT_EQ(wallet().coins.shown.shown, 0.0f);  // the shown number rolls there later

    // From -100 the first call reaches 2147483547; the second would pass the largest int and has
    // to stop there.
    wallet().Add(progress::Currency::Coins, std::numeric_limits<int>::max());
    wallet().Add(progress::Currency::Coins, std::numeric_limits<int>::max());
    EXPECT_EQ(wallet().Stored(progress::Currency::Coins), std::numeric_limits<int>::max());  // no wrap to a debt
}

TEST_F(Wallet, GainsRollUpWithTicksAndPopsSpendingRollsDownSilently) {
    wallet().Add(progress::Currency::Coins, 500);
    int frames = 0;
    int mostPops = 0;
    while (Text(gm().topBarView.currencyAmountText) != "500" && frames < 200) {
        Frames(1);
        ++frames;
        // Sampled on each frame, because pops hide themselves and a count taken after the roll
        // could miss them.
        mostPops = std::max(mostPops, Showing(gm().topBarView.coinAddAnimsHolder));
    }
    EXPECT_EQ(frames, 46);
    const int ticks = sound.Count("coinAdd");
    EXPECT_GT(ticks, 5);
    // 46 frames at 60 per second last about 0.77 s, which holds 15 whole intervals of 0.05 s; the
    // one added is the tick at the start, so 16 at most.
    EXPECT_LE(ticks, static_cast<int>(46.0f / 60.0f / 0.05f) + 1);  // at most one per 0.05 s
    EXPECT_GT(mostPops, 0);
    EXPECT_LE(mostPops, 11);
    Seconds(1.0f);
    EXPECT_EQ(Showing(gm().topBarView.coinAddAnimsHolder), 0);  // each pop hides after half a second

    wallet().Add(progress::Currency::Coins, -500);
    Seconds(2.0f);
    EXPECT_EQ(Text(gm().topBarView.currencyAmountText), "0");
    // The count is a running total, so an equal value means that spending played no tick.
    EXPECT_EQ(sound.Count("coinAdd"), ticks);
    EXPECT_EQ(Showing(gm().topBarView.coinAddAnimsHolder), 0);

    wallet().Add(progress::Currency::Diamonds, 30);
    Seconds(1.0f);
    EXPECT_EQ(Text(gm().topBarView.specialCurrencyAmountText), "30");
    EXPECT_GT(sound.Count("diamondAdd"), 0);
}

TEST_F(Wallet, PopPoolsHoldElevenAndAFullPoolShowsNoMore) {
    for (host::SceneObject* holder : {gm().topBarView.coinAddAnimsHolder, gm().topBarView.diamondAddAnimsHolder}) {
        ASSERT_EQ(holder->Children().size(), 11u);
        EXPECT_EQ(Showing(holder), 0);
    }
    // No frame runs between these calls, so no pop has had time to hide and free its place.
    for (int k = 0; k < 11; ++k) gm().topBar.PopCoin();
    EXPECT_EQ(Showing(gm().topBarView.coinAddAnimsHolder), 11);
    const int played = gm().topBarView.coinAddAnimsHolder->Children()[0]->animator->clipPlays;
    gm().topBar.PopCoin();
    // A twelfth pop is dropped: restarting the first one would have raised its play count.
    EXPECT_EQ(gm().topBarView.coinAddAnimsHolder->Children()[0]->animator->clipPlays, played);
    const std::string clip = gm().topBarView.coinAddAnimsHolder->Children()[3]->animator->clip;
    EXPECT_TRUE(clip == "AddAnim1" || clip == "AddAnim2" || clip == "AddAnim3") << clip;
}

TEST_F(Wallet, TextsShowRoundedNumbersHalfToEven) {
    const std::pair<float, const char*> cases[] = {{2.5f, "2"}, {3.5f, "4"}, {-0.4f, "0"}, {41.6f, "42"}};
    for (const auto& [shown, text] : cases) {
        // Sets the shown number directly, so that rounding is tested without waiting for a roll.
        // The -0.4 case also makes sure that no "-0" appears.
        wallet().coins.shown.shown = shown;
        gm().UpdateAmountText("Currency");
        EXPECT_EQ(Text(gm().topBarView.currencyAmountText), text) << shown;
    }
    economy().xp.shown.shown = 35.0f;
    gm().UpdateAmountText("Experience");
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "35/50");
    rally::state.lives = 3;
    gm().RestoreLife(progress::LifeSource::All);
    EXPECT_EQ(Text(gm().menuView.menuLivesText), "8/8");
    // Only the preference is written, so the 17 on screen shows that the text takes its number
    // from the store.
    prefs.SetInt(DataManager::hiscorePref, 17);
    gm().UpdateAmountText("Hiscore");
    EXPECT_EQ(Text(gm().menuView.menuHiscoreText), "17");
}

TEST_F(Wallet, TheEndOfARunPaysCoinsDoubledWhenBoughtAndDiamonds) {
    gm().StartGame("Menu");
    economy().run.diamonds = 2;  // a pick-up's, as the run would have collected
    rally::state.score = 6;
    gm().EndGame("Bounds");
    Seconds(3.0f);
    EXPECT_EQ(wallet().Stored(progress::Currency::Coins), 6);
    EXPECT_EQ(wallet().Stored(progress::Currency::Diamonds), 2);
    EXPECT_EQ(Text(gm().endScreenView.endScreenCoinsText), "6");

    prefs.SetInt(DataManager::hasPurchasedDoubleCoins, 1);
    EndRunAt(6, "Retry");
    Seconds(3.0f);
    // The 6 coins of the first run plus 6 doubled to 12: the purchase does not reach back to the
    // run already paid.
    EXPECT_EQ(wallet().Stored(progress::Currency::Coins), 18);
}

TEST_F(Wallet, ARetryBeforeThePayOutStillPaysTheRunThatEnded) {
    gm().StartGame("Menu");
    economy().run.coins = 3;  // pick-ups
    economy().run.diamonds = 2;
    rally::state.score = 6;
    gm().EndGame("Bounds");
    // Long enough for the end screen but short of the payout, which is the only window in which a
    // retry can collide with it.
    Seconds(1.2f);  // the end screen is up, nothing paid yet
    ASSERT_TRUE(gm().endScreenView.endScreen->ActiveSelf());
    ASSERT_EQ(wallet().Stored(progress::Currency::Coins), 0);
    gm().RetryGame();
    Seconds(2.0f);
    // 3 picked up plus 6 for the score. The payout must keep the ended run's numbers, because the
    // retry starts the run counts again from zero.
    EXPECT_EQ(wallet().Stored(progress::Currency::Coins), 9);
    EXPECT_EQ(wallet().Stored(progress::Currency::Diamonds), 2);
    EXPECT_EQ(economy().run.coins, 0);  // the new run's own count is untouched
    EXPECT_TRUE(rally::state.gameOn);
}

// The console and the stored offers name coins "Currency" and diamonds "SpecialCurrency"; any
// other name, "Experience" included, changes and reads nothing.
TEST_F(Wallet, TheConsoleNamesOnlyCoinsAndDiamonds) {
    struct Case { const char* name; int coins; int diamonds; int read; };
    const Case cases[] = {{"Currency", 7, 0, 7}, {"SpecialCurrency", 0, 7, 7}, {"Experience", 0, 0, 0}, {"IAP", 0, 0, 0}};
    for (const Case& c : cases) {
        // Balances carry over from one case to the next, so each case measures its change from
        // here.
        const int coins = wallet().coins.amount, diamonds = wallet().diamonds.amount, xp = economy().xp.amount;
        const host::Arg name{host::Arg::Kind::String, 0.0, false, c.name};
        std::string error;
        game.Registry().Call("GameManager.ModifyAmount", {name, {host::Arg::Kind::Number, 7.0, false, "7"}}, error);
        ASSERT_EQ(error, "") << c.name;
        EXPECT_EQ(wallet().coins.amount - coins, c.coins) << c.name;
        EXPECT_EQ(wallet().diamonds.amount - diamonds, c.diamonds) << c.name;
        EXPECT_EQ(economy().xp.amount, xp) << c.name;
        // `read` serves only as a yes or no: a known name returns the whole balance, any other
        // name returns 0.
        EXPECT_EQ(game.Registry().Call("GameManager.RequestAmount", {name}, error).i, c.read ? (c.coins ? wallet().coins.amount : wallet().diamonds.amount) : 0) << c.name;
    }
}

// ---- Experience ----

TEST(LevelTable, FollowsTheSinglePrecisionRule) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    host::Host host(prefs, clock, sound);
    progress::Experience xp(host.prefs);
    // Leftover values that the build must replace; had it appended to them, the size and the first
    // entries would be wrong.
    xp.levelRequirements = {1, 2, 3};
    xp.BuildLevelTable();
    const std::vector<int>& t = xp.levelRequirements;
    ASSERT_EQ(t.size(), 101u);
    // Entry k is the total experience at which the zero-based level k begins, so 50 opens level 1
    // and 115 opens level 2.
    const std::vector<int> start{0, 50, 115, 200, 315, 465, 660, 915, 1245, 1670, 2210};
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 11), start);
    EXPECT_EQ(t[49], 1520755);
    EXPECT_EQ(t[50], 1643925);
    EXPECT_EQ(t[99], 15417125);
    EXPECT_EQ(t[100], 15957265);
    for (size_t k = 1; k < t.size(); ++k) {
        // Thresholds must rise strictly, or two levels would begin at the same total and one of
        // them could never be held.
        EXPECT_GT(t[k], t[k - 1]) << k;
        EXPECT_EQ(t[k] % 5, 0) << k;
    }
}

class Experience : public ProgressFixture {
protected:
    void SetUp() override {
        Returning();
        Launch();
    }
    // Frames until the bar settles; the lowest and highest it showed on the way.
    std::pair<float, float> BarRange(int frames) {
        // Both seeds lie outside the bar's range of 0 to 1, so the first frame replaces them.
        float lo = 2.0f, hi = -1.0f;
        for (int k = 0; k < frames; ++k) {
            Frames(1);
            lo = std::min(lo, economy().xp.currentBarScale);
            hi = std::max(hi, economy().xp.currentBarScale);
        }
        return {lo, hi};
    }
};

TEST_F(Experience, ANewPlayerIsLevelOneWithAnEmptyBar) {
    EXPECT_EQ(rally::state.playerLevel, 0);
    // The level is kept from zero and shown from one, padded to two digits.
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 01");
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "0/50");
    EXPECT_EQ(economy().xp.wantedBarScale, 0.0f);
}

TEST_F(Experience, PassingALevelFillsTheBarEmptiesItAndFillsTowardTheNewFraction) {
    gm().ModifyExperience(40);
    Seconds(1.0f);
    // 40 of the 50 needed for the next level.
    EXPECT_NEAR(economy().xp.currentBarScale, 0.8f, 1e-3f);

    gm().ModifyExperience(30);
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 02");
    // The old scale lies above the wanted one, 0.8 against about 0.31. That marks a level passed,
    // and the bar must run to its end before it starts again; the loop below waits for this to
    // clear.
    EXPECT_FLOAT_EQ(economy().xp.oldBarScale, 0.8f);
    // The fraction counts within the level: 70 is 20 past the threshold of 50, and the next one is
    // 65 further, at 115.
    EXPECT_FLOAT_EQ(economy().xp.wantedBarScale, 20.0f / 65.0f);
    // Up to the end first...
    int frames = 0;
    while (economy().xp.oldBarScale > economy().xp.wantedBarScale && frames++ < 120) Frames(1);
    EXPECT_LT(frames, 120);
    EXPECT_EQ(economy().xp.currentBarScale, 0.0f);  // ... then empty ...
    const auto [lo, hi] = BarRange(60);
    EXPECT_GE(lo, 0.0f);
    // Bounds the whole second fill, so an overshoot that later settled back would still fail.
    EXPECT_LE(hi, 20.0f / 65.0f + 1e-4f);
    EXPECT_NEAR(economy().xp.currentBarScale, 20.0f / 65.0f, 1e-3f);  // ... and up to the new fraction
    EXPECT_EQ(gm().topBarView.experienceBar->localScale.x, economy().xp.currentBarScale);
    EXPECT_EQ(prefs.GetInt(DataManager::xpPref), 70);
    EXPECT_EQ(prefs.GetInt(DataManager::levelPref), 1);
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "70/115");
}

TEST_F(Experience, SeveralLevelsAtOnceAndTheCap) {
    gm().ModifyExperience(200);
    // Exactly 200 is the threshold of level 3, and reaching it is enough; the bar therefore starts
    // empty.
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 04");
    EXPECT_EQ(rally::state.playerLevel, 3);
    EXPECT_EQ(economy().xp.wantedBarScale, 0.0f);  // exactly on the threshold

    gm().ModifyExperience(100000000);
    // The total stops at entry 99 of the level table, so experience beyond the top level is
    // dropped and the bar stays full.
    EXPECT_EQ(economy().xp.amount, 15417125);
    EXPECT_EQ(prefs.GetInt(DataManager::xpPref), 15417125);
    EXPECT_EQ(rally::state.playerLevel, 99);
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 100");
    EXPECT_EQ(economy().xp.wantedBarScale, 1.0f);
    Seconds(1.0f);
    EXPECT_NEAR(economy().xp.currentBarScale, 1.0f, 1e-3f);

    // The stored level only rises.
    economy().xp.amount = 10;
    // With the amount forced down to 10, the text follows it back to level 01 while the stored
    // level stays at 99.
    gm().UpdateExperienceBarsAndLevels(0);
    EXPECT_EQ(prefs.GetInt(DataManager::levelPref), 99);
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 01");
}

TEST_F(Experience, TheCounterRollsWithPopsAlongTheBar) {
    gm().ModifyExperience(40);
    Frames(3);
    EXPECT_GT(sound.Count("xpAdd"), 0);
    int shown = 0;
    for (const host::SceneObject* pop : gm().topBarView.xpAddObjectsHolder->Children()) {
        if (!pop->ActiveSelf()) continue;
        ++shown;
        EXPECT_GE(pop->localPosition.x, 0.0f);
        EXPECT_LE(pop->localPosition.x, 100.0f);
    }
    // Guards the position checks above, which would pass unseen if no pop were active.
    EXPECT_GT(shown, 0);
    Seconds(2.0f);
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "40/50");
    EXPECT_EQ(Showing(gm().topBarView.xpAddObjectsHolder), 0);
}

TEST_F(Experience, RunsPayTenPerPointDoubledWhenBought) {
    EndRunAt(20);
    EXPECT_EQ(economy().run.experience, 200);
    // Experience is credited as the run ends, unlike coins, which wait for the payout; only the
    // display is held back.
    EXPECT_EQ(economy().xp.amount, 200);
    // The counter and bar wait for the end screen before they roll.
    const float shownAtEnd = economy().xp.shown.shown;
    Frames(10);
    EXPECT_EQ(economy().xp.shown.shown, shownAtEnd);
    Seconds(3.0f);
    EXPECT_EQ(Text(gm().endScreenView.endScreenXpText), "200");

    prefs.SetInt(DataManager::hasPurchasedDoubleXp, 1);
    EndRunAt(20, "Retry");
    EXPECT_EQ(economy().run.experience, 400);
    // 200 from the first run plus 20 points at 10 each, doubled. The run's own count reads 400, so
    // it starts afresh with each run.
    EXPECT_EQ(economy().xp.amount, 600);
}

TEST_F(Experience, MultiplierTextShowsTheDoubleXpBonus) {
    gm().UpdateXpMultiplierText();
    EXPECT_EQ(Text(gm().topBarView.xpMultiplierText), "");
    prefs.SetInt(DataManager::hasPurchasedDoubleXp, 1);
    gm().UpdateXpMultiplierText();
    // The text gives the bonus on top of the normal rate, so double reads as +100%; without the
    // purchase it is empty.
    EXPECT_EQ(Text(gm().topBarView.xpMultiplierText), "+100%");
}
