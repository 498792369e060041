// The first play's lesson: phases advance on their own triggers and on nothing else, a quit
// before "GoodLuck" starts it over from an empty store, and after it the run plays on.
#include <cmath>
#include <functional>

#include "GameFixture.h"
#include "rally/GameManager.h"
#include "shop/StoreManager.h"
#include "tutorial/TutorialManager.h"
#include "game/Bot.h"
#include "progress/DataManager.h"

using host::Vec2;

class Tutorial : public GameFixture {
protected:
    void SetUp() override { LaunchOnStore(); }

    TutorialManager& tm() { return *TutorialManager::instance; }
    const std::string& Phase() { return rally::state.lesson.currentTutorialPhase; }
    std::string Line() { return tm().tutorialText->text->text; }
    Vec2 At(const host::SceneObject* o) { return o->WorldPosition(); }

    void DoubleTap(Vec2 p) {
        Tap(p);
        Tap(p);
    }
    // A swipe from the figure toward a point, long enough to be no tap.
    void SwipeAt(Vec2 goal) {
        const Vec2 from = PlayerPos();
        Swipe(from, from + (goal - from).Normalized() * 3.0f);
    }
    bool BallInReach() { return host().physics.IsTouching(*gm().playfieldView.playerCollider, *gm().playfieldView.ballCollider); }

    // Frames until the phase leaves `from`; false if it stays for `seconds`.
    bool UntilPhaseLeaves(const std::string& from, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (Phase() != from) return true;
            game.Frame();
        }
        return Phase() != from;
    }

    struct Step {
        const char* phase;
        std::function<void(Tutorial&)> wrong;  // must leave the phase where it is
        std::function<void(Tutorial&)> right;
        const char* next;
    };
    static const std::vector<Step>& Steps();

    // Plays the lesson through touches until `phase` is current.
    void PlayUntil(const std::string& phase) {
        for (const Step& s : Steps()) {
            if (Phase() == phase) return;
            if (Phase() != s.phase) continue;  // played already
            s.right(*this);
            ASSERT_TRUE(UntilPhaseLeaves(s.phase, 20.0f)) << "stuck in " << s.phase;
        }
        ASSERT_EQ(Phase(), phase);
    }
};

const std::vector<Tutorial::Step>& Tutorial::Steps() {
    static const std::vector<Step> steps = {
        {"Welcome", [](Tutorial& t) { t.Seconds(1.5f); }, [](Tutorial&) {}, "Move1"},
        {"Move1", [](Tutorial& t) { t.Seconds(3.0f); }, [](Tutorial& t) { t.Tap(t.At(t.tm().moveTarget1)); }, "Move2"},
        {"Move2", [](Tutorial& t) { t.SwipeAt({0.0f, 0.0f}); },
         [](Tutorial& t) { t.Tap(t.At(t.tm().moveTarget2)); }, "Move3"},
        {"Move3", nullptr, [](Tutorial& t) { t.Tap(t.At(t.tm().moveTarget3)); }, "Dash"},
        // A plain tap neither walks nor dashes here.
        {"Dash", [](Tutorial& t) { t.Tap(t.At(t.tm().moveTarget4)); t.Seconds(1.0f); },
         [](Tutorial& t) { t.DoubleTap(t.At(t.tm().moveTarget4)); }, "Target1"},
        // A shot past the target brings a new ball after a second, and no progress.
        {"Target1", [](Tutorial& t) { t.Seconds(0.5f); t.SwipeAt(t.PlayerPos() + Vec2{3.0f, -1.0f}); t.Seconds(1.5f); },
         [](Tutorial& t) { t.SwipeAt(t.At(t.tm().shootTarget1)); }, "Target2"},
        {"Target2", [](Tutorial& t) { t.Seconds(0.5f); t.SwipeAt(t.PlayerPos() + Vec2{-3.0f, -1.0f}); t.Seconds(1.5f); },
         [](Tutorial& t) { t.SwipeAt(t.At(t.tm().shootTarget2)); }, "DashShotDash"},
        {"DashShotDash", [](Tutorial& t) { t.Tap(t.At(t.tm().moveTarget5)); },
         [](Tutorial& t) { t.Seconds(0.5f); t.DoubleTap(t.At(t.tm().moveTarget5)); }, "DashShotShoot"},
        // The fail-proof lesson drops a swipe that would miss.
        {"DashShotShoot", [](Tutorial& t) { t.SwipeAt(t.PlayerPos() + Vec2{-3.0f, -3.0f}); },
         [](Tutorial& t) { t.SwipeAt(t.At(t.tm().shootTarget3)); }, "DashShotAftermath"},
        {"DashShotAftermath", nullptr, [](Tutorial&) {}, "Table1"},
        {"Table1", [](Tutorial& t) { t.Seconds(1.0f); }, [](Tutorial& t) { t.Tap(t.At(t.tm().moveTarget6)); }, "Table2"},
        {"Table2", [](Tutorial& t) { t.Seconds(1.0f); t.SwipeAt(t.PlayerPos() + Vec2{0.0f, -3.0f}); },
         [](Tutorial& t) { t.SwipeAt({0.0f, 0.75f}); }, "Table3"},
        {"Table3", [](Tutorial& t) { t.Seconds(1.0f); }, [](Tutorial& t) { t.Tap(t.At(t.tm().moveTarget7)); }, "Table4"},
        {"Table4", [](Tutorial& t) { t.Seconds(0.5f); },
         [](Tutorial& t) {
             for (int i = 0; i < 1800 && !t.BallInReach(); ++i) t.game.Frame();
             t.SwipeAt({0.0f, 0.75f});
         },
         "GoodLuck"},
        {"GoodLuck", [](Tutorial& t) { t.Seconds(0.7f); }, [](Tutorial&) {}, "GoodLuck2"},
        {"GoodLuck2", [](Tutorial& t) { t.Seconds(0.7f); }, [](Tutorial&) {}, "Completed"},
    };
    return steps;
}

TEST_F(Tutorial, AFreshStoreOpensOnTheWelcomeAtThePracticeArea) {
    EXPECT_EQ(Phase(), "Welcome");
    EXPECT_TRUE(rally::state.lesson.tutorialOn);
    EXPECT_TRUE(rally::state.tutorialGameOn);
    EXPECT_TRUE(rally::state.gameOn);
    EXPECT_EQ(PlayerPos(), (Vec2{-1.5f, -18.0f}));
    EXPECT_FLOAT_EQ(host().camera.position.y, -14.0f);
    EXPECT_EQ(Line(), "welcome!");
    EXPECT_FALSE(gm().menuView.menuScreen->ActiveInHierarchy());
    EXPECT_FALSE(gm().hudView.ingameScreen->ActiveInHierarchy());
    EXPECT_TRUE(tm().tutorialUiStuff->ActiveInHierarchy());
    EXPECT_EQ(gm().playfieldView.safetyNetAnimator->animator->state, 0);  // armed, but out of sight
    Seconds(2.1f);
    EXPECT_EQ(Line(), "tap to move");
}

// Play asks the lesson through the rally's gate; once the lesson is gone it answers "no lesson",
// never through a controller that no longer exists.
TEST_F(Tutorial, PlayAsksTheLiveLessonAndAfterAQuitNoLesson) {
    const rally::LessonGate& gate = rally::state.lesson;
    const Vec2 tap{0.5f, -16.0f};
    const rally::TapRule during = gate.hooks.judgeTap(tap, false);
    EXPECT_FALSE(during.feedback || during.moves);  // the welcome allows no walking
    EXPECT_FALSE(gate.ableToMoveOnTutorial);

    game.Quit();
    const rally::TapRule after = gate.hooks.judgeTap(tap, false);
    EXPECT_EQ(after.point, tap);
    EXPECT_TRUE(after.feedback && after.moves);
    EXPECT_TRUE(gate.hooks.isEntryPosInAllowedArea({40.0f, 40.0f}));
    EXPECT_TRUE(gate.hooks.acceptsSwipe({0.0f, -3.0f}, {0.0f, -1.0f}, false));
    EXPECT_EQ(gate.hooks.forcePlayerShot({0.3f, 1.0f}), (Vec2{0.3f, 1.0f}));
    EXPECT_FLOAT_EQ(gate.hooks.ballApproachFactor({1.1f, -4.0f}), 1.0f);
}

TEST_F(Tutorial, EachPhaseAdvancesOnItsTriggerAndNotOnTheWrongOne) {
    for (const Step& s : Steps()) {
        ASSERT_EQ(Phase(), s.phase);
        if (s.wrong) {
            s.wrong(*this);
            EXPECT_EQ(Phase(), s.phase) << "a wrong move advanced " << s.phase;
        }
        s.right(*this);
        ASSERT_TRUE(UntilPhaseLeaves(s.phase, 20.0f)) << "stuck in " << s.phase;
        EXPECT_EQ(Phase(), s.next) << "after " << s.phase;
    }
    // The lesson is over; the run it began plays on as a rally.
    EXPECT_TRUE(rally::state.gameOn);
    EXPECT_TRUE(rally::state.tutorialGameOn);
    EXPECT_EQ(rally::state.score, 2);
    EXPECT_TRUE(gm().hudView.ingameScreen->ActiveInHierarchy());
    EXPECT_FALSE(tm().tutorialWorldStuff->ActiveInHierarchy());
    EXPECT_EQ(tm().messageHolderAnimator->animator->state, 1);
    EXPECT_FLOAT_EQ(host().camera.position.y, 0.45f);
    EXPECT_FLOAT_EQ(host().time.timeScale, 1.0f);
    EXPECT_TRUE(tm().ableToMoveOnTutorial && tm().ableToShootOnTutorial && tm().ableToDashOnTutorial &&
                tm().ableToDashShotOnTutorial);
    EXPECT_FALSE(tm().tutorialFailProofOn || tm().fixTutorialMovement || tm().strictTutorialMovement);
    EXPECT_EQ(prefs.GetInt("TutorialCompleted"), 1);
}

TEST_F(Tutorial, WalkingAreasPullInOrRefuseTapsAndATargetFiresOnce) {
    PlayUntil("Move1");
    Tap({6.0f, -25.0f});  // pulled to the nearest corner of (-3..3, -19.5..-14.5)
    EXPECT_EQ(gm().playerTarget, (Vec2{3.0f, -19.5f}));
    PlayUntil("Move3");
    Tap(At(tm().moveTarget1));
    Seconds(3.0f);
    EXPECT_EQ(Phase(), "Move3");
    PlayUntil("Dash");
    const Vec2 before = gm().playerTarget;
    DoubleTap({0.0f, -16.0f});  // outside (-3..3, -13.5..-10.5): refused, no dash
    EXPECT_EQ(gm().playerTarget, before);
    EXPECT_FALSE(gm().dashing);
    EXPECT_EQ(Phase(), "Dash");
}

TEST_F(Tutorial, TheDashShotLessonSlowsTheGameAndRemindsTheIdle) {
    PlayUntil("DashShotDash");
    Seconds(5.1f);
    EXPECT_EQ(Line(), "double tap to dash");
    PlayUntil("DashShotShoot");
    Frames(120);
    EXPECT_NEAR(host().time.timeScale, 0.1f, 0.01f);
    SwipeAt(At(tm().shootTarget3));
    EXPECT_EQ(Phase(), "DashShotAftermath");
    Frames(60);
    EXPECT_NEAR(host().time.timeScale, 1.0f, 0.01f);
}

// Where a dash is wanted, a lone tap is told how (once no second tap follows it); a double tap
// gets no such line.
TEST_F(Tutorial, ALoneTapWhereADashIsWantedGetsTheHint) {
    PlayUntil("Dash");
    const std::string lesson = Line();
    Tap(At(tm().moveTarget4));
    Seconds(0.2f);
    EXPECT_EQ(Line(), lesson) << "the first of two taps is no mistake yet";
    Seconds(0.5f);
    EXPECT_EQ(Line(), "double tap to dash");
    EXPECT_EQ(Phase(), "Dash");
    DoubleTap(At(tm().moveTarget4));
    Seconds(1.0f);
    EXPECT_EQ(Phase(), "Target1");
    EXPECT_EQ(Line(), "swipe to shoot");
}

// A finger's swipe up at the dash-shot target counts within 25 degrees of its line (and is taken
// the rest of the way); one well off it is refused with the hint.
TEST_F(Tutorial, ASlightlyAngledSwipeAtTheDashShotTargetCounts) {
    PlayUntil("DashShotShoot");
    Frames(60);
    const Vec2 to = At(tm().shootTarget3) - PlayerPos();
    auto turned = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180.0f;
        return PlayerPos() + Vec2{to.x * std::cos(a) - to.y * std::sin(a), to.x * std::sin(a) + to.y * std::cos(a)};
    };
    SwipeAt(turned(40.0f));
    EXPECT_EQ(Phase(), "DashShotShoot");
    EXPECT_EQ(Line(), "swipe up!");
    SwipeAt(turned(-18.0f));
    EXPECT_EQ(Phase(), "DashShotAftermath");
    ASSERT_TRUE(UntilPhaseLeaves("DashShotAftermath", 20.0f)) << "the ball reached the target";
    EXPECT_EQ(Phase(), "Table1");
}

TEST_F(Tutorial, AQuitBeforeGoodLuckStartsItOverWithNothingKept) {
    Frames(1);
    std::map<std::string, host::PrefStore::Value> fresh = prefs.Snapshot();
    fresh.erase("sysString");
    for (const Step& s : Steps()) {
        if (std::string(s.phase) == "GoodLuck") break;
        SCOPED_TRACE(s.phase);
        prefs.DeleteAll();
        LaunchOnStore();
        PlayUntil(s.phase);
        wallet().Add(progress::Currency::Coins, 50);
        Seconds(11.0f);  // the save clock writes once
        game.Quit();
        LaunchOnStore();
        EXPECT_EQ(Phase(), "Welcome");
        EXPECT_EQ(wallet().coins.amount, 0);
        std::map<std::string, host::PrefStore::Value> after = prefs.Snapshot();
        after.erase("sysString");
        EXPECT_EQ(after, fresh);
    }
}

TEST_F(Tutorial, FromGoodLuckOnARelaunchOpensOnTheMenuAndKeepsTheCoins) {
    for (const char* phase : {"GoodLuck", "GoodLuck2", "Completed"}) {
        SCOPED_TRACE(phase);
        prefs.DeleteAll();
        LaunchOnStore();
        PlayUntil(phase);
        wallet().Add(progress::Currency::Coins, 50);
        game.Quit();
        LaunchOnStore();
        EXPECT_EQ(Phase(), "Completed");
        EXPECT_FALSE(rally::state.gameOn);
        EXPECT_FALSE(rally::state.tutorialGameOn);
        EXPECT_TRUE(gm().menuView.menuScreen->ActiveInHierarchy());
        EXPECT_FALSE(tm().tutorialWorldStuff->ActiveInHierarchy());
        EXPECT_FALSE(tm().tutorialUiStuff->ActiveInHierarchy());
        EXPECT_FLOAT_EQ(host().camera.position.y, 0.45f);
        EXPECT_EQ(wallet().coins.amount, 50);
    }
}

TEST_F(Tutorial, TheTutorialRunEndsWithoutOffersAndTheNextRunIsTheFirst) {
    PlayUntil("Completed");
    gm().EndGame("Bounds");
    EXPECT_FALSE(rally::state.tutorialGameOn);
    EXPECT_FALSE(gm().ableToMidRoll);
    EXPECT_FALSE(StoreManager::instance->endScreenContinueButtonHolder->ActiveSelf());
    EXPECT_FALSE(gm().endScreenView.endScreenSpecialOfferHolder->ActiveSelf());
    Seconds(3.0f);
    EXPECT_EQ(wallet().coins.amount, 2);  // the two points of the lesson
    gm().RetryGame();
    Seconds(1.0f);
    EXPECT_TRUE(gm().hudView.holdGuideAnimator->ActiveInHierarchy());
    EXPECT_FALSE(gm().hudView.ingameHintAnimator->ActiveInHierarchy());
}

TEST_F(Tutorial, TheBotPlaysItThroughByTouchAndRalliesOn) {
    game::Bot bot{game};
    bot.SetEnabled(true);
    int frames = 0;
    for (; frames < 60 * 60 && Phase() != "Completed"; ++frames) {  // about 25 s of play
        game.Frame();
        bot.AfterFrame();
    }
    ASSERT_EQ(Phase(), "Completed") << "stuck in " << Phase();
    EXPECT_EQ(prefs.GetInt("TutorialCompleted"), 1);
    EXPECT_GE(rally::state.score, 2);
    // The run the lesson began ends like any other, and the bot retries from the end screen.
    for (int i = 0; i < 600 * 60 && bot.GetStats().runsStarted < 2; ++i) {
        game.Frame();
        bot.AfterFrame();
    }
    EXPECT_EQ(bot.GetStats().runsStarted, 2);
    EXPECT_FALSE(rally::state.tutorialGameOn);
}

class TutorialRun : public GameFixture {};

TEST_F(TutorialRun, ShotsAndReturnsStartGentleAndReachFullSpeedAtFivePoints) {
    struct Case { bool tutorialRun; int score; float shot; float opponent; };
    // A swipe of 4 with strength 0 shoots at 2; below 3 points the opponent's return sits on its
    // floor of 5 (0: not checked).
    const Case cases[] = {{false, 0, 2.0f, 5.0f}, {true, 0, 1.0f, 2.5f}, {true, 2, 1.4f, 3.5f}, {true, 5, 2.0f, 0.0f},
                          {true, 9, 2.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tutorialRun << " " << c.score);
        StartRun();
        rally::state.tutorialGameOn = c.tutorialRun;
        rally::state.score = c.score;
        ball().ballObject->localPosition = {0.0f, -3.0f};
        ball().LaunchBall({0.0f, 1.0f}, 4.0f, true);
        EXPECT_FLOAT_EQ(ball().speed, c.shot);
        rally::state.score = c.score;
        ball().LaunchBall({0.0f, -1.0f}, 5.0f, false);
        if (c.opponent > 0.0f) {
            EXPECT_FLOAT_EQ(ball().speed, c.opponent);
        }
        gm().EndGame("Bounds");
        Seconds(3.0f);
    }
}

TEST_F(TutorialRun, OrdinaryRunsBelowLevelFifteenOpenWithATip) {
    const std::vector<std::string>& tips = TutorialManager::instance->tipStrings;
    ASSERT_FALSE(tips.empty());
    gm().StartGame("Menu");
    Seconds(0.7f);
    EXPECT_FALSE(gm().hudView.ingameHintAnimator->ActiveInHierarchy());  // 0.5 s transition, then 0.3 s
    Seconds(0.3f);
    ASSERT_TRUE(gm().hudView.ingameHintAnimator->ActiveInHierarchy());
    const std::string text = gm().hudView.ingameHintText->text->text;
    ASSERT_EQ(text.rfind("tip: ", 0), 0u) << text;
    EXPECT_NE(std::find(tips.begin(), tips.end(), text.substr(5)), tips.end()) << text;

    gm().EndGame("Bounds");
    Seconds(3.0f);
    // A serve before the tip comes: the tip still shows, and fades as after a serve.
    gm().CloseEndScreen();
    Seconds(0.6f);
    gm().StartGame("Menu");
    Seconds(0.6f);
    Swipe(PlayerPos(), PlayerPos() + Vec2{0.3f, 3.0f});
    ASSERT_FALSE(rally::state.gameOpeningInProgress);
    Seconds(0.5f);
    EXPECT_TRUE(gm().hudView.ingameHintAnimator->ActiveInHierarchy());
    Seconds(1.5f);
    EXPECT_EQ(gm().hudView.ingameHintAnimator->animator->state, 1);
    gm().EndGame("Bounds");
    Seconds(3.0f);
    rally::state.playerLevel = 15;
    gm().RetryGame();
    Seconds(1.0f);
    EXPECT_FALSE(gm().hudView.ingameHintAnimator->ActiveInHierarchy());
}

TEST_F(TutorialRun, AFinishedTutorialLeavesPlayUnrestricted) {
    const TutorialManager& t = *TutorialManager::instance;
    EXPECT_EQ(rally::state.lesson.currentTutorialPhase, "Completed");
    EXPECT_TRUE(t.ableToMoveOnTutorial && t.ableToShootOnTutorial && t.ableToDashOnTutorial && t.ableToDashShotOnTutorial);
    EXPECT_FALSE(t.tutorialWorldStuff->ActiveInHierarchy());
    EXPECT_FALSE(t.tutorialUiStuff->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(host().camera.position.y, 0.45f);
    EXPECT_TRUE(gm().menuView.menuScreen->ActiveInHierarchy());
}
