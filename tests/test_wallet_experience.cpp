// Coins, diamonds and experience: the one change each, the texts, the rolling counters, the
// level table and the bar.
#include <cmath>
#include <limits>

#include "ProgressFixture.h"

namespace {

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

TEST_F(Wallet, ModifyAmountWritesThroughAndNeverRefuses) {
    gm().ModifyAmount("Currency", 200);
    gm().ModifyAmount("Currency", -300);
    EXPECT_EQ(prefs.GetInt(DataManager::currencyPref), -100);  // callers check first
    EXPECT_EQ(gm().RequestAmount("Currency"), -100);
    gm().ModifyAmount("SpecialCurrency", 12);
    EXPECT_EQ(gm().RequestAmount("SpecialCurrency"), 12);
    gm().ModifyAmount("Experience", 10);
    gm().ModifyAmount("IAP", 10);
    EXPECT_EQ(gm().experience, 0);
    EXPECT_EQ(gm().RequestAmount("IAP"), 0);
    EXPECT_EQ(gm().currencyVisualAmount, 0.0f);  // the shown number rolls there later

    gm().ModifyAmount("Currency", std::numeric_limits<int>::max());
    gm().ModifyAmount("Currency", std::numeric_limits<int>::max());
    EXPECT_EQ(gm().RequestAmount("Currency"), std::numeric_limits<int>::max());  // no wrap to a debt
}

TEST_F(Wallet, GainsRollUpWithTicksAndPopsSpendingRollsDownSilently) {
    gm().ModifyAmount("Currency", 500);
    int frames = 0;
    int mostPops = 0;
    while (Text(gm().topBarView.currencyAmountText) != "500" && frames < 200) {
        Frames(1);
        ++frames;
        mostPops = std::max(mostPops, Showing(gm().topBarView.coinAddAnimsHolder));
    }
    EXPECT_EQ(frames, 46);
    const int ticks = sound.Count("coinAdd");
    EXPECT_GT(ticks, 5);
    EXPECT_LE(ticks, static_cast<int>(46.0f / 60.0f / 0.05f) + 1);  // at most one per 0.05 s
    EXPECT_GT(mostPops, 0);
    EXPECT_LE(mostPops, 11);
    Seconds(1.0f);
    EXPECT_EQ(Showing(gm().topBarView.coinAddAnimsHolder), 0);  // each pop hides after half a second

    gm().ModifyAmount("Currency", -500);
    Seconds(2.0f);
    EXPECT_EQ(Text(gm().topBarView.currencyAmountText), "0");
    EXPECT_EQ(sound.Count("coinAdd"), ticks);
    EXPECT_EQ(Showing(gm().topBarView.coinAddAnimsHolder), 0);

    gm().ModifyAmount("SpecialCurrency", 30);
    Seconds(1.0f);
    EXPECT_EQ(Text(gm().topBarView.specialCurrencyAmountText), "30");
    EXPECT_GT(sound.Count("diamondAdd"), 0);
}

TEST_F(Wallet, PopPoolsHoldElevenAndAFullPoolShowsNoMore) {
    for (host::SceneObject* holder : {gm().topBarView.coinAddAnimsHolder, gm().topBarView.diamondAddAnimsHolder}) {
        ASSERT_EQ(holder->Children().size(), 11u);
        EXPECT_EQ(Showing(holder), 0);
    }
    for (int k = 0; k < 11; ++k) gm().AddCoinsAnim();
    EXPECT_EQ(Showing(gm().topBarView.coinAddAnimsHolder), 11);
    const int played = gm().topBarView.coinAddAnimsHolder->Children()[0]->animator->clipPlays;
    gm().AddCoinsAnim();
    EXPECT_EQ(gm().topBarView.coinAddAnimsHolder->Children()[0]->animator->clipPlays, played);
    const std::string clip = gm().topBarView.coinAddAnimsHolder->Children()[3]->animator->clip;
    EXPECT_TRUE(clip == "AddAnim1" || clip == "AddAnim2" || clip == "AddAnim3") << clip;
}

TEST_F(Wallet, TextsShowRoundedNumbersHalfToEven) {
    const std::pair<float, const char*> cases[] = {{2.5f, "2"}, {3.5f, "4"}, {-0.4f, "0"}, {41.6f, "42"}};
    for (const auto& [shown, text] : cases) {
        gm().currencyVisualAmount = shown;
        gm().UpdateAmountText("Currency");
        EXPECT_EQ(Text(gm().topBarView.currencyAmountText), text) << shown;
    }
    gm().experienceVisual = 35.0f;
    gm().UpdateAmountText("Experience");
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "35/50");
    rally::state.lives = 3;
    gm().RestoreLife("All");
    EXPECT_EQ(Text(gm().menuView.menuLivesText), "8/8");
    prefs.SetInt(DataManager::hiscorePref, 17);
    gm().UpdateAmountText("Hiscore");
    EXPECT_EQ(Text(gm().menuView.menuHiscoreText), "17");
}

TEST_F(Wallet, TheEndOfARunPaysCoinsDoubledWhenBoughtAndDiamonds) {
    gm().StartGame("Menu");
    rally::state.diamondsThisGame = 2;  // a pick-up's, as the run would have collected
    rally::state.score = 6;
    gm().EndGame("Bounds");
    Seconds(3.0f);
    EXPECT_EQ(gm().RequestAmount("Currency"), 6);
    EXPECT_EQ(gm().RequestAmount("SpecialCurrency"), 2);
    EXPECT_EQ(Text(gm().endScreenView.endScreenCoinsText), "6");

    prefs.SetInt(DataManager::hasPurchasedDoubleCoins, 1);
    EndRunAt(6, "Retry");
    Seconds(3.0f);
    EXPECT_EQ(gm().RequestAmount("Currency"), 18);
}

TEST_F(Wallet, ARetryBeforeThePayOutStillPaysTheRunThatEnded) {
    gm().StartGame("Menu");
    rally::state.coinsThisGame = 3;  // pick-ups
    rally::state.diamondsThisGame = 2;
    rally::state.score = 6;
    gm().EndGame("Bounds");
    Seconds(1.2f);  // the end screen is up, nothing paid yet
    ASSERT_TRUE(gm().endScreenView.endScreen->ActiveSelf());
    ASSERT_EQ(gm().RequestAmount("Currency"), 0);
    gm().RetryGame();
    Seconds(2.0f);
    EXPECT_EQ(gm().RequestAmount("Currency"), 9);
    EXPECT_EQ(gm().RequestAmount("SpecialCurrency"), 2);
    EXPECT_EQ(rally::state.coinsThisGame, 0);  // the new run's own count is untouched
    EXPECT_TRUE(rally::state.gameOn);
}

// ---- Experience ----

TEST(LevelTable, FollowsTheSinglePrecisionRule) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    host::Host host(prefs, clock, sound);
    GameManager gm(host);
    gm.levelRequirements = {1, 2, 3};
    gm.BuildLevelTable();
    const std::vector<int>& t = gm.levelRequirements;
    ASSERT_EQ(t.size(), 101u);
    const std::vector<int> start{0, 50, 115, 200, 315, 465, 660, 915, 1245, 1670, 2210};
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 11), start);
    EXPECT_EQ(t[49], 1520755);
    EXPECT_EQ(t[50], 1643925);
    EXPECT_EQ(t[99], 15417125);
    EXPECT_EQ(t[100], 15957265);
    for (size_t k = 1; k < t.size(); ++k) {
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
        float lo = 2.0f, hi = -1.0f;
        for (int k = 0; k < frames; ++k) {
            Frames(1);
            lo = std::min(lo, gm().currentExperienceBarScale);
            hi = std::max(hi, gm().currentExperienceBarScale);
        }
        return {lo, hi};
    }
};

TEST_F(Experience, ANewPlayerIsLevelOneWithAnEmptyBar) {
    EXPECT_EQ(rally::state.playerLevel, 0);
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 01");
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "0/50");
    EXPECT_EQ(gm().wantedExperienceBarScale, 0.0f);
}

TEST_F(Experience, PassingALevelFillsTheBarEmptiesItAndFillsTowardTheNewFraction) {
    gm().ModifyExperience(40);
    Seconds(1.0f);
    EXPECT_NEAR(gm().currentExperienceBarScale, 0.8f, 1e-3f);

    gm().ModifyExperience(30);
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 02");
    EXPECT_FLOAT_EQ(gm().oldExperienceBarScale, 0.8f);
    EXPECT_FLOAT_EQ(gm().wantedExperienceBarScale, 20.0f / 65.0f);
    // Up to the end first...
    int frames = 0;
    while (gm().oldExperienceBarScale > gm().wantedExperienceBarScale && frames++ < 120) Frames(1);
    EXPECT_LT(frames, 120);
    EXPECT_EQ(gm().currentExperienceBarScale, 0.0f);  // ... then empty ...
    const auto [lo, hi] = BarRange(60);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 20.0f / 65.0f + 1e-4f);
    EXPECT_NEAR(gm().currentExperienceBarScale, 20.0f / 65.0f, 1e-3f);  // ... and up to the new fraction
    EXPECT_EQ(gm().topBarView.experienceBar->localScale.x, gm().currentExperienceBarScale);
    EXPECT_EQ(prefs.GetInt(DataManager::xpPref), 70);
    EXPECT_EQ(prefs.GetInt(DataManager::levelPref), 1);
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "70/115");
}

TEST_F(Experience, SeveralLevelsAtOnceAndTheCap) {
    gm().ModifyExperience(200);
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 04");
    EXPECT_EQ(rally::state.playerLevel, 3);
    EXPECT_EQ(gm().wantedExperienceBarScale, 0.0f);  // exactly on the threshold

    gm().ModifyExperience(100000000);
    EXPECT_EQ(gm().experience, 15417125);
    EXPECT_EQ(prefs.GetInt(DataManager::xpPref), 15417125);
    EXPECT_EQ(rally::state.playerLevel, 99);
    EXPECT_EQ(Text(gm().topBarView.playerLevelText), "level 100");
    EXPECT_EQ(gm().wantedExperienceBarScale, 1.0f);
    Seconds(1.0f);
    EXPECT_NEAR(gm().currentExperienceBarScale, 1.0f, 1e-3f);

    // The stored level only rises.
    gm().experience = 10;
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
    EXPECT_GT(shown, 0);
    Seconds(2.0f);
    EXPECT_EQ(Text(gm().topBarView.experienceAmountText), "40/50");
    EXPECT_EQ(Showing(gm().topBarView.xpAddObjectsHolder), 0);
}

TEST_F(Experience, RunsPayTenPerPointDoubledWhenBought) {
    EndRunAt(20);
    EXPECT_EQ(rally::state.experienceThisGame, 200);
    EXPECT_EQ(gm().experience, 200);
    // The counter and bar wait for the end screen before they roll.
    const float shownAtEnd = gm().experienceVisual;
    Frames(10);
    EXPECT_EQ(gm().experienceVisual, shownAtEnd);
    Seconds(3.0f);
    EXPECT_EQ(Text(gm().endScreenView.endScreenXpText), "200");

    prefs.SetInt(DataManager::hasPurchasedDoubleXp, 1);
    EndRunAt(20, "Retry");
    EXPECT_EQ(rally::state.experienceThisGame, 400);
    EXPECT_EQ(gm().experience, 600);
}

TEST_F(Experience, MultiplierTextShowsTheDoubleXpBonus) {
    gm().UpdateXpMultiplierText();
    EXPECT_EQ(Text(gm().topBarView.xpMultiplierText), "");
    prefs.SetInt(DataManager::hasPurchasedDoubleXp, 1);
    gm().UpdateXpMultiplierText();
    EXPECT_EQ(Text(gm().topBarView.xpMultiplierText), "+100%");
}
