// Lives and the real-time clocks: spending, refilling, time away, the banner, the safety net,
// the free gift, the save clock, focus, and the runs that lives gate.
#include "GameFixture.h"
#include "ProgressFixture.h"
#include "progress/SavedClock.h"

// These tests play on a launched game: they spend lives or set a timer, let frames or seconds
// pass, then read the result from the shared state, the stored prefs, the view texts and the
// sounds played. SetUp calls Returning and then Launch, so each fixture test begins with a running
// game and eight lives. Timers are often set just above zero so that the next frame ends them. The
// last two tests stand apart and drive a game of their own through console scripts.
class Lives : public ProgressFixture {
protected:
    void SetUp() override {
        Returning();
        Launch();
    }
    host::SceneObject* Banner() { return gm().clocksView.livesNotification; }
    std::string BannerText() { return Text(gm().clocksView.livesNotificationText); }
};

TEST_F(Lives, ARunOfFivePointsCostsALifeAndTheClockBringsItBack) {
    EndRunAt(5);
    EXPECT_EQ(rally::state.lives, 7);
    // The spent life is in the store at once, without waiting for the ten-second save.
    EXPECT_EQ(prefs.GetInt(DataManager::livesPref), 7);
    EXPECT_TRUE(economy().lives.lifeTimerRunning);
    EXPECT_EQ(economy().lives.livesTimer, 180.0f);
    Frames(1);
    // One frame has taken the clock just below 180 s, and the text drops the fraction: 179.98
    // reads as 2:59.
    EXPECT_EQ(Text(gm().clocksView.livesTimerTexts[0]), "2:59");
    EXPECT_EQ(Text(gm().menuView.menuLivesText), "7/8");

    // Together with the frame already played this passes the 180 s a life takes. At the full eight
    // the clock stops instead of starting over.
    Seconds(180.0f);
    EXPECT_EQ(rally::state.lives, 8);
    EXPECT_FALSE(economy().lives.lifeTimerRunning);
    EXPECT_EQ(Text(gm().clocksView.livesTimerTexts[0]), "FULL");
    EXPECT_TRUE(Banner()->ActiveSelf());
    EXPECT_EQ(BannerText(), "full lives");
    EXPECT_EQ(gm().clocksView.livesNotificationBaseImage->color, gm().livesNotificationFullLivesColor);
    EXPECT_EQ(sound.Count("fullLivesSound"), 1);
}

TEST_F(Lives, ShortAndContinuedRunsAreFree) {
    // One point short of what costs a life; the run of five above already paid.
    EndRunAt(4);
    EXPECT_EQ(rally::state.lives, 8);
    Seconds(3.0f);
    EndRunAt(9, "Retry");
    EXPECT_EQ(rally::state.lives, 7);
    Seconds(3.0f);
    // The same run goes on after its life has been paid, so its second end must not take another
    // one.
    gm().ContinueGame();
    gm().EndGame("Floor");
    EXPECT_EQ(rally::state.lives, 7);
}

TEST_F(Lives, ASingleLifeBackShowsItsBannerOnlyOutsideARun) {
    gm().UseLife();
    gm().UseLife();
    // Less than one frame of 1/60 s, so the next frame brings the life back.
    economy().lives.livesTimer = 0.01f;
    Frames(1);
    EXPECT_EQ(rally::state.lives, 7);
    EXPECT_EQ(BannerText(), "life restored");
    EXPECT_EQ(sound.Count("restoreLivesSound"), 1);
    // With seven of eight the next life is already on its way, so the clock starts again from the
    // top.
    EXPECT_EQ(economy().lives.livesTimer, 180.0f);

    gm().StartGame("Menu");
    economy().lives.livesTimer = 0.01f;
    Frames(1);
    EXPECT_EQ(rally::state.lives, 8);
    // The life that returns during this run is the eighth and takes the full-lives path, so the
    // single-life sound is not played again.
    EXPECT_EQ(sound.Count("restoreLivesSound"), 1);
    EXPECT_EQ(sound.Count("fullLivesSound"), 1);  // full shows even during a run
}

// The banner says its news for a while and goes: it never stays over the rally, nor says "full
// lives" once a run has spent one; a second notice restarts its time.
TEST_F(Lives, TheBannerGoesAwayAfterItsTimeAndANewNoticeRestartsIt) {
    const float shown = GameManager::kLifeBannerSeconds;
    gm().UseLife();
    gm().UseLife();
    economy().lives.livesTimer = 0.01f;
    Frames(1);
    ASSERT_TRUE(Banner()->ActiveSelf());
    EXPECT_EQ(BannerText(), "life restored");
    // Leaves the first notice one second to go when the second one arrives.
    Seconds(shown - 1.0f);
    economy().lives.livesTimer = 0.01f;  // the last life back: "full lives", its own full time
    Frames(1);
    EXPECT_EQ(BannerText(), "full lives");
    // By now the first notice's time has long run out. The banner can only still be up because the
    // second notice started the time anew.
    Seconds(shown - 0.5f);
    EXPECT_TRUE(Banner()->ActiveSelf());
    Seconds(1.0f);
    EXPECT_FALSE(Banner()->ActiveSelf());

    EndRunAt(6);  // 7 of 8 now, and no banner says otherwise
    Seconds(1.0f);
    EXPECT_EQ(rally::state.lives, 7);
    EXPECT_FALSE(Banner()->ActiveSelf());
}

TEST_F(Lives, APickUpLifeKeepsTheClockAndShowsNoBanner) {
    for (int k = 0; k < 4; ++k) gm().UseLife();
    economy().lives.livesTimer = 77.0f;
    // A picked-up life comes on top of the timed ones: four become five and the 77 s left on the
    // clock stay as they are.
    gm().RestoreLife(progress::LifeSource::PowerUp);
    EXPECT_EQ(rally::state.lives, 5);
    EXPECT_EQ(economy().lives.livesTimer, 77.0f);
    EXPECT_TRUE(economy().lives.lifeTimerRunning);
    EXPECT_FALSE(Banner()->ActiveSelf());
    gm().RestoreLife(progress::ParseLifeSource("Sometimes"));  // no such kind: nothing
    EXPECT_EQ(rally::state.lives, 5);
}

TEST_F(Lives, TimeAwayRestoresLivesByTheClock) {
    struct Case { int lives; float timer; float away; int livesAfter; float timerAfter; int banners; };
    // In the first row, 100 of the 600 s bring life four. The 500 left hold two waits of 180,
    // giving six lives, and the last 140 s leave 40 on the clock. Time beyond the cap is dropped
    // and the clock returns to 180. An absence of exactly 100 s counts as a full wait, and a
    // negative one changes nothing.
    const Case cases[] = {
        {3, 100.0f, 600.0f, 6, 40.0f, 0},
        {3, 100.0f, 10000000.0f, 8, 180.0f, 1},
        {3, 100.0f, 99.0f, 3, 1.0f, 0},
        {3, 100.0f, 100.0f, 4, 180.0f, 0},
        {8, 100.0f, 600.0f, 8, 100.0f, 0},  // full: the clock is stopped
        {3, 100.0f, -600.0f, 3, 100.0f, 0},
    };
    for (const Case& c : cases) {
        rally::state.lives = c.lives;
        economy().lives.livesTimer = c.timer;
        // Set by hand to match the lives, since the clock only runs below the maximum.
        economy().lives.lifeTimerRunning = c.lives < rally::state.maxLives;
        // The sound count grows over all the rows, so each row compares against the count before
        // it.
        const int before = sound.Count("fullLivesSound");
        gm().NegateTimeFromLifeTimer(c.away);
        EXPECT_EQ(rally::state.lives, c.livesAfter) << c.away;
        EXPECT_FLOAT_EQ(economy().lives.livesTimer, c.timerAfter) << c.away;
        EXPECT_EQ(sound.Count("fullLivesSound") - before, c.banners) << c.away;
    }
}

TEST_F(Lives, WithoutLivesARunDoesNotStartButTheTutorialAndAContinueDo) {
    for (int k = 0; k < 8; ++k) gm().UseLife();
    EXPECT_EQ(gm().menuView.playButtonImage->color, gm().playOrangeColor);
    EXPECT_TRUE(gm().endScreenView.retrySymbolsNoLives->ActiveSelf());
    EXPECT_FALSE(gm().endScreenView.retrySymbolsLives->ActiveSelf());

    gm().StartGame("Menu");
    EXPECT_FALSE(rally::state.gameOn);
    EXPECT_EQ(sound.Count("mildErrorSound"), 1);
    EXPECT_EQ(BannerText(), "out of lives");
    EXPECT_EQ(gm().clocksView.livesNotificationBaseImage->color, gm().livesNotificationOutOfLivesColor);
    // A refused start must not be counted as a game played.
    EXPECT_EQ(host().analytics.Count("Games", "Start"), 0);
    gm().RetryGame();
    EXPECT_FALSE(rally::state.gameOn);
    EXPECT_EQ(sound.Count("mildErrorSound"), 2);
    // The retry is refused before its sequence begins, so nothing is left running that could start
    // the run later.
    EXPECT_FALSE(host().sequencer.IsRunning("RetryGameOrder"));

    // The lives are still at 0 here; these two ways in pass the check that refused the others.
    gm().StartGame("Tutorial");
    EXPECT_TRUE(rally::state.gameOn);
    gm().EndGame("Bounds");
    gm().StartGame("ContinueGame");
    EXPECT_TRUE(rally::state.gameOn);
}

TEST_F(Lives, UnlimitedLivesGoBelowZeroAndClimbBackWithoutABanner) {
    prefs.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, 1);
    // Nine paid runs take eight lives to -1, as the purchase lifts the check at the start but not
    // the cost.
    for (int k = 0; k < 9; ++k) EndRunAt(5, k ? "Retry" : "Menu");
    EXPECT_EQ(rally::state.lives, -1);
    EXPECT_EQ(gm().menuView.playButtonImage->color, gm().playGreenColor);  // orange exactly at 0
    // From -1 this lands on exactly 0, the one value that turns the button orange.
    gm().RestoreLife(progress::LifeSource::Single);
    EXPECT_EQ(gm().menuView.playButtonImage->color, gm().playOrangeColor);
    gm().RestoreLife(progress::LifeSource::All);
    EXPECT_EQ(rally::state.lives, 8);
    // The jump from 0 to the full eight would be news to others; with the purchase it stays
    // silent.
    EXPECT_EQ(sound.Count("fullLivesSound"), 0);
    EXPECT_EQ(gm().endScreenView.retryButtonImage->color, gm().playGreenColor);
}

TEST_F(Lives, WithoutFocusTheLifeClockStands) {
    gm().UseLife();
    game.SetFocus(false);
    Seconds(5.0f);
    // The game still gets its frames for these five seconds, but they are not taken off the clock.
    EXPECT_EQ(economy().lives.livesTimer, 180.0f);
    game.SetFocus(true);
    Seconds(5.0f);
    EXPECT_NEAR(economy().lives.livesTimer, 175.0f, 0.01f);
}

TEST_F(Lives, CoinAdPriceRisesWithTheLevelUpToItsCap) {
    // The price is 40 plus 5 for each level, at most 150: level 21 gives 145, level 22 reaches the
    // cap, and level 99 stays there.
    const std::pair<int, int> cases[] = {{0, 40}, {1, 45}, {21, 145}, {22, 150}, {99, 150}};
    for (const auto& [level, price] : cases) {
        rally::state.playerLevel = level;
        EXPECT_EQ(gm().GetCurrentCoinAdPrice(), price) << level;
    }
}

// ---- The other clocks ----

TEST_F(Lives, TheSafetyNetClockEndsAndSchedulesItsOffer) {
    struct Case { bool inRun; bool permanent; int promote; };
    // Running out in the menu leaves 1 and during a run 2, since that run's own end takes one off.
    // With the net bought for good there is nothing to offer, hence 0.
    const Case cases[] = {{false, false, 1}, {true, false, 2}, {true, true, 0}};
    for (const Case& c : cases) {
        // All rows share one game, so what the row before left behind is cleared first.
        gm().promoteSafetyNetAfterThisGame = 0;
        prefs.SetInt(DataManager::hasPurchasedSafetyNet, c.permanent ? 1 : 0);
        rally::state.safetyNetTimer = 0.5f;
        gm().StartSafetyNetTimer();
        if (c.inRun) gm().StartGame("Retry");
        Frames(1);
        EXPECT_EQ(Text(gm().clocksView.safetyNetTimerTexts[0]), "0:00");
        Seconds(1.0f);
        EXPECT_EQ(rally::state.safetyNetTimer, 0.0f);
        EXPECT_EQ(prefs.GetFloat(DataManager::safetyNetTimerPref), 0.0f);
        EXPECT_FALSE(gm().clocksView.safetyNetTimerHolder->ActiveSelf());
        EXPECT_EQ(gm().promoteSafetyNetAfterThisGame, c.promote);
        // The run is closed before the next row, which may need to begin outside one.
        if (c.inRun) gm().EndGame("Bounds");
        Seconds(3.0f);
    }
}

TEST_F(Lives, TheExpiredNetWaitsForTheEndOfTheNextRun) {
    rally::state.safetyNetTimer = 0.1f;
    gm().StartGame("Menu");
    Seconds(0.5f);
    // The number counts ends of runs still to come: this run's end makes it 1, the next one 0.
    ASSERT_EQ(gm().promoteSafetyNetAfterThisGame, 2);
    gm().EndGame("Bounds");
    Seconds(3.0f);
    EXPECT_EQ(gm().promoteSafetyNetAfterThisGame, 1);  // this run's end screen offers nothing
    EndRunAt(1, "Retry");
    Seconds(3.0f);
    EXPECT_EQ(gm().promoteSafetyNetAfterThisGame, 0);
}

TEST_F(Lives, TheFreeGiftBecomesReady) {
    rally::state.freeGiftTimer = 1.0f;
    Seconds(0.5f);
    // Half a second is left and the text already reads 0:00, so the text alone does not mean that
    // the gift is ready.
    EXPECT_EQ(Text(gm().clocksView.freeGiftTimerTexts[0]), "0:00");
    EXPECT_FALSE(gm().promoteFreeGiftAfterThisGame);
    EXPECT_TRUE(gm().clocksView.freeGiftCountdown->ActiveSelf());
    EXPECT_FALSE(gm().clocksView.freeGiftReadyText->ActiveSelf());
    Seconds(1.0f);
    EXPECT_EQ(rally::state.freeGiftTimer, 0.0f);
    EXPECT_TRUE(gm().promoteFreeGiftAfterThisGame);
    // The menu says the gift is ready, not "free gift in 0:00".
    EXPECT_FALSE(gm().clocksView.freeGiftCountdown->ActiveSelf());
    EXPECT_TRUE(gm().clocksView.freeGiftReadyText->ActiveSelf());
    rally::state.freeGiftTimer = 600.0f;  // taken: the next wait counts down again
    Frames(1);
    EXPECT_TRUE(gm().clocksView.freeGiftCountdown->ActiveSelf());
    EXPECT_FALSE(gm().clocksView.freeGiftReadyText->ActiveSelf());
}

TEST_F(Lives, TheSaveClockWritesEveryTenSeconds) {
    gm().UseLife();
    const std::string firstSave = prefs.GetString("sysString");
    Seconds(9.9f);
    // The live clock has run down by 9.9 s, but the store still holds the value written when the
    // life was spent.
    EXPECT_EQ(prefs.GetFloat(DataManager::livesTimerPref), 180.0f);
    EXPECT_EQ(prefs.GetString("sysString"), firstSave);
    Seconds(0.2f);
    // The save came at ten seconds, a little before this point, and wrote all three clocks
    // together, each ten seconds lower than it began.
    EXPECT_NEAR(prefs.GetFloat(DataManager::livesTimerPref), 170.0f, 0.05f);
    EXPECT_NEAR(prefs.GetFloat(DataManager::freeGiftTimerPref), 90.0f, 0.05f);
    EXPECT_NEAR(prefs.GetFloat(DataManager::safetyNetTimerPref), 290.0f, 0.05f);
    // Time away is then measured from the last save, not from the launch.
    const auto saved = savedclock::Parse(prefs.GetString("sysString"));
    ASSERT_TRUE(saved.has_value());
    // Saved at about 10.0 s and read at 10.1, so a tenth of a second lies between them.
    EXPECT_NEAR(static_cast<double>(savedclock::NowUtcTicks(clock) - *saved) / savedclock::kTicksPerSecond, 0.1, 0.05);
}

// ---- The coin-ad offer at the end of a run ----

TEST_F(Lives, TheCoinAdOfferComesAtMostEveryFourMinutesAboveTwoPoints) {
    prefs.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, 1);
    int shown = 0;
    for (int k = 0; k < 60; ++k) {
        // Priced at the level the run started with: its experience comes later.
        const int price = gm().GetCurrentCoinAdPrice();
        EndRunAt(3, "Retry");
        const bool offered = gm().endScreenView.endScreenSpecialOfferHolder->ActiveSelf();
        if (offered) {
            ++shown;
            // Going by its use, this field blocks the offer while it is above zero: showing one
            // sets it to 240.
            EXPECT_EQ(gm().timeSinceSpecialOffer, 240.0f);
            EXPECT_EQ(Text(gm().endScreenView.endScreenSpecialOfferText), "+" + std::to_string(price));
            // The place of the coin for a price of three characters, such as "+40".
            EXPECT_EQ(gm().endScreenView.endScreenSpecialOfferCoinSymbol->rect->anchoredPosition, (host::Vec2{48.4f, -3.1f}));
            EndRunAt(3, "Retry");  // not again within 240 s
            EXPECT_FALSE(gm().endScreenView.endScreenSpecialOfferHolder->ActiveSelf());
        }
        // Frees the offer again, so that the next run can be refused only for its two points, and
        // the next round starts without a block.
        gm().timeSinceSpecialOffer = 0.0f;
        EndRunAt(2, "Retry");  // never at 2 points
        EXPECT_FALSE(gm().endScreenView.endScreenSpecialOfferHolder->ActiveSelf());
    }
    // Sixty chances at one in three give about 20 offers; the wide bounds leave room for luck.
    EXPECT_GT(shown, 10);  // one chance in three
    EXPECT_LT(shown, 30);
    // Each offer shown is reported once, and the runs without one add nothing.
    EXPECT_EQ(host().analytics.Count("Plug", "CoinAd"), shown);

    // A four-character price moves the coin to make room.
    gm().ModifyExperience(3760 - economy().xp.amount);  // shown level 13: 100 coins
    // The offer is a matter of chance, so runs are repeated until one brings it. Fifty misses in a
    // row at one in three are next to impossible.
    for (int k = 0; k < 50 && !gm().endScreenView.endScreenSpecialOfferHolder->ActiveSelf(); ++k) {
        gm().timeSinceSpecialOffer = 0.0f;
        EndRunAt(3, "Retry");
    }
    EXPECT_EQ(Text(gm().endScreenView.endScreenSpecialOfferText).size(), 4u);
    EXPECT_EQ(gm().endScreenView.endScreenSpecialOfferCoinSymbol->rect->anchoredPosition, (host::Vec2{62.8f, -3.1f}));
}

TEST_F(Lives, TheEndOfARunRecordsHiscoreAndTotalShots) {
    EndRunAt(12);
    EXPECT_EQ(Text(gm().menuView.menuHiscoreText), "12");
    Seconds(3.0f);
    EndRunAt(3, "Retry");
    EXPECT_EQ(Text(gm().menuView.menuHiscoreText), "12");
    // The total adds up both runs, 12 and 3, while the hiscore keeps only the better one.
    EXPECT_EQ(prefs.GetInt(DataManager::totalShotsPref), 15);
}

// ---- The console ----

TEST(LivesConsole, FocusFollowsTheWindow) {
    int rc;
    const std::string out = RunScript(R"(launch
tick
call GameManager.UseLife
focus off
get GameManager.appFocusOn
wait 2
get GameManager.livesTimer
focus on
wait 1
get GameManager.appFocusOn
get GameManager.livesTimer
)", rc);
    EXPECT_EQ(rc, 0);
    // The two seconds without focus cost nothing. The odd tail of the last value is float
    // rounding, as the second is taken off in many small frame steps.
    EXPECT_EQ(out, "GameManager.appFocusOn = false\nGameManager.livesTimer = 180\n"
                   "GameManager.appFocusOn = true\nGameManager.livesTimer = 179.00024\n");
    std::string err;
    RunScript("launch\nfocus maybe", rc, &err);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("'focus' takes on or off"), std::string::npos) << err;
    // Focus belongs to a running game, so the command is refused before a launch.
    RunScript("focus on", rc, &err);
    EXPECT_NE(err.find("not launched"), std::string::npos) << err;
}

TEST(LivesConsole, AResetWipesTheStoreAndQuits) {
    int rc;
    std::string err;
    const std::string out = RunScript("store TutorialCompleted int 1\nstore VerNum int 3\nlaunch\ntick\n"
                                      "call GameManager.ResetProgress\nprefs\nget GameManager.lives",
                                      rc, &err);
    // The reset ends the game, so the last command fails and the script with it.
    EXPECT_EQ(rc, 1);
    // The prefs can still be printed after the game has quit. Both stored values are gone, and
    // AdsOn is the only entry found afterwards.
    EXPECT_EQ(out, "prefs = {\"AdsOn\": 1}\n");
    EXPECT_NE(err.find("line 7: the game is not launched"), std::string::npos) << err;
}
