// The autoplayer: it plays through the touches a person makes, rallies, retries, and replays the
// same games for a seed.
#include <algorithm>

#include <sstream>
#include <vector>

#include "GameFixture.h"
#include "console/BotCommand.h"
#include "game/Bot.h"
#include "host/HouseAds.h"
#include "collection/CollectionManager.h"
#include "progress/AudioManager.h"
#include "rally/GameManager.h"
#include "scene/content/Content.h"

using host::TouchPhase;
using host::Vec2;

class BotPlay : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bot.SetEnabled(true);
    }
    // Frames with the bot, until the condition holds after one; false if it never did.
    template <typename F>
    bool PlayUntil(F condition, double seconds) {
        for (long i = 0; i < static_cast<long>(seconds * 60.0); ++i) {
            game.Frame();
            bot.AfterFrame();
            if (condition()) return true;
        }
        return false;
    }
    game::Bot bot{game};
};

TEST_F(BotPlay, RalliesAndRetriesWithHonestTouchesAndLegalShots) {
    const host::Camera& cam = host().camera;
    bool fingerDown[2] = {false, false};
    int swipes = 0;
    auto watch = [&] {
        for (const host::Touch& t : host().input.touches) {
            if (t.fingerId != 0 && t.fingerId != 1) {
                ADD_FAILURE() << "finger " << t.fingerId;
                return true;
            }
            // On the screen, at the pixel of its world point.
            EXPECT_GE(t.position.x, 0.0f);
            EXPECT_LE(t.position.x, static_cast<float>(cam.pixelWidth));
            EXPECT_GE(t.position.y, 0.0f);
            EXPECT_LE(t.position.y, static_cast<float>(cam.pixelHeight));
            bool& down = fingerDown[t.fingerId];
            if (t.phase == TouchPhase::Began) {
                EXPECT_FALSE(down) << "a finger went down twice";
                down = true;
            } else {
                EXPECT_TRUE(down) << "a finger moved or lifted without going down";
                if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) down = false;
                if (t.phase == TouchPhase::Ended && t.fingerId == 1) ++swipes;
            }
        }
        // Every shot crosses the opponent's half: a run only ends with a missed ball.
        EXPECT_FALSE(rally::state.gameIsEnding);
        return bot.GetStats().runsStarted >= 4;
    };
    ASSERT_TRUE(PlayUntil(watch, 3600.0));
    const game::Bot::Stats& s = bot.GetStats();
    EXPECT_EQ(s.runsStarted, 4);
    ASSERT_EQ(s.scores.size(), 3u);
    EXPECT_EQ(s.best, *std::max_element(s.scores.begin(), s.scores.end()));
    EXPECT_GE(s.best, 30);
    // A point is a swipe, or the beginner's safety net returning a missed ball.
    EXPECT_GE(swipes + sound.Count("safetyNetSound1"), s.scores[0] + s.scores[1] + s.scores[2]);
    // It dashes now and then, with a double tap.
    EXPECT_GT(sound.Count("dash1") + sound.Count("dash2"), 0);
}

TEST_F(BotPlay, ASeedReplaysTheSameGames) {
    auto play = [&](uint64_t seed) {
        Launch(seed);
        PlayUntil([] { return false; }, 90.0);
        return std::make_pair(bot.GetStats().runsStarted * 1000 + rally::state.score, BallPos());
    };
    const auto first = play(7);
    const auto again = play(7);
    EXPECT_EQ(first, again);
    EXPECT_GT(first.first, 1000);  // it started a run and is playing it
    const auto other = play(8);
    EXPECT_NE(first.second, other.second);
}

// The reach ring is the cue to swipe: every return the bot lands was swiped while it was lit,
// and it is lit on no other frame of the ball flying away from the player.
TEST_F(BotPlay, TheRingLightsForEveryReturnAndOnlyOnThePlayersTurn) {
    const host::Animator& ring = *gm().playfieldView.rangeRing->animator;
    int returns = 0, litReturns = 0, litOffTurn = 0, litFrames = 0;
    int scoreBefore = rally::state.score;
    PlayUntil([&] {
        const bool lit = ring.state == 1;
        litFrames += lit;
        // A return scores on the frame of its swipe.
        const bool returned = rally::state.score == scoreBefore + 1 && rally::state.score > 1;
        if (returned) {
            ++returns;
            litReturns += lit;
        } else if (lit && !rally::state.playersTurn) {
            ++litOffTurn;
        }
        scoreBefore = rally::state.score;
        return false;
    }, 120.0);
    ASSERT_GT(returns, 5);
    EXPECT_EQ(litReturns, returns);
    EXPECT_EQ(litOffTurn, 0);
    EXPECT_GE(litFrames, returns);
}

TEST_F(BotPlay, TheRobotComesInOnceAtTheHundredthPointAndLeavesWithTheNextRun) {
    // Some early seed carries the bot's first run past a hundred.
    bool reached = false;
    for (uint64_t seed = 1; seed <= 6 && !reached; ++seed) {
        Launch(seed);
        sound.Clear();
        reached = PlayUntil([] { return rally::state.gameOn; }, 10.0) && PlayUntil([] { return rally::state.score >= 99 || !rally::state.gameOn; }, 1800.0) &&
                  rally::state.score == 99;
    }
    ASSERT_TRUE(reached);
    EXPECT_FALSE(rally::state.robotActive);
    ASSERT_TRUE(PlayUntil([] { return rally::state.score >= 100 || !rally::state.gameOn; }, 600.0));
    ASSERT_EQ(rally::state.score, 100);
    EXPECT_TRUE(rally::state.robotActive);
    EXPECT_TRUE(gm().playfieldView.robotAnimator->ActiveInHierarchy());
    EXPECT_FALSE(gm().playfieldView.enemyAnimator->ActiveInHierarchy());
    ASSERT_TRUE(PlayUntil([] { return !rally::state.gameOn; }, 3600.0));
    EXPECT_TRUE(rally::state.robotActive);
    EXPECT_EQ(sound.Count(game.Audio().robotSpawnSound), 1);
    ASSERT_TRUE(PlayUntil([] { return rally::state.gameOn; }, 30.0));  // the bot retries
    EXPECT_FALSE(rally::state.robotActive);
    EXPECT_TRUE(gm().playfieldView.enemyAnimator->ActiveInHierarchy());
    EXPECT_FALSE(gm().playfieldView.robotAnimator->ActiveInHierarchy());
}

TEST_F(BotPlay, KeepsTheLatestScoresAndTalliesEveryRun) {
    // Runs that start and end on alternate frames, faster than any real run, as many as a long session's.
    const int runs = static_cast<int>(game::Bot::Stats::kKeptScores) + 5;
    for (int k = 0; k < runs; ++k) {
        rally::state.gameOn = true;
        game.Frame();
        bot.AfterFrame();
        rally::state.score = k;
        rally::state.gameOn = false;
        game.Frame();
        bot.AfterFrame();
    }
    const game::Bot::Stats& s = bot.GetStats();
    EXPECT_EQ(s.runsEnded, runs);
    ASSERT_EQ(s.scores.size(), game::Bot::Stats::kKeptScores);
    EXPECT_EQ(s.scores.front(), 5);
    EXPECT_EQ(s.scores.back(), runs - 1);
    EXPECT_EQ(s.best, runs - 1);
    EXPECT_EQ(s.tally.Runs(), runs);
    EXPECT_EQ(s.tally.Worst(), 0);
    EXPECT_EQ(s.tally.Median(), (runs - 1) / 2.0);
}

struct TallyCase {
    std::vector<int> scores;
    int worst, best;
    double median, mean;
    long atLeast100;
};

TEST(ScoreTally, GivesTheFiguresOfEveryRunAdded) {
    const int top = game::ScoreTally::kTop;
    const TallyCase cases[] = {
        {{}, 0, 0, 0.0, 0.0, 0},
        {{7}, 7, 7, 7.0, 7.0, 0},
        {{120, 3, 40}, 3, 120, 40.0, 163.0 / 3.0, 1},
        {{10, 0, 100, 30}, 0, 100, 20.0, 35.0, 1},
        {{5, 5, 5, 9}, 5, 9, 5.0, 6.0, 0},
        // Out of range: a negative score counts as 0, a huge one as the top.
        {{-4, 2000000000}, 0, top, top / 2.0, top / 2.0, 1},
    };
    for (const TallyCase& c : cases) {
        game::ScoreTally t;
        for (int s : c.scores) t.Add(s);
        SCOPED_TRACE(::testing::PrintToString(c.scores));
        EXPECT_EQ(t.Runs(), static_cast<long>(c.scores.size()));
        EXPECT_EQ(t.Worst(), c.worst);
        EXPECT_EQ(t.Best(), c.best);
        EXPECT_DOUBLE_EQ(t.Median(), c.median);
        EXPECT_DOUBLE_EQ(t.Mean(), c.mean);
        EXPECT_EQ(t.AtLeast(100), c.atLeast100);
    }
}

TEST(BotWithoutAGame, UntilIsAnErrorAndAFrameDoesNothing) {
    TestGame t;
    game::Game& game = t.game;
    console::Console console(game, t.clock, t.prefs, game::LaunchOptions{});
    game::Bot bot(game);
    console::AddBotCommand(console, bot);
    bot.SetEnabled(true);  // as --bot does, before any launch

    std::istringstream in("bot until runs 1 5\n");
    std::ostringstream out, err;
    EXPECT_EQ(console.Run(in, out, err), 1);
    EXPECT_EQ(err.str(), "error: line 1: the game is not launched (use 'launch' first)\n");

    // A frame asked of no game, before a launch or after a quit, is none.
    game.Frame();
    bot.AfterFrame();
    game.Launch({});
    game.Frame();
    game.Quit();
    game.Frame();
    bot.AfterFrame();
    EXPECT_FALSE(game.IsLaunched());
}

// The bot's habits: it shops between runs through the purchase screen, and a cap ends its runs
// where a person's end.
class BotHabits : public GameTest {
protected:
    void LaunchAt(int coins, int experience, int level) {
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        prefs.SetInt(DataManager::currencyPref, coins);
        prefs.SetInt(DataManager::xpPref, experience);
        prefs.SetInt(DataManager::levelPref, level);
        LaunchGame(1, host::GameTime::kFrame);
        bot.SetEnabled(true);
    }
    template <typename F>
    bool PlayUntil(F condition, double seconds) {
        for (long i = 0; i < static_cast<long>(seconds * 60.0); ++i) {
            Frames(1);
            bot.AfterFrame();
            if (condition()) return true;
        }
        return false;
    }
    game::Bot bot{game};
};

TEST_F(BotHabits, ShoppingBuysTheCheapestRevealedItemsItCanAffordAndWearsThem) {
    // Level 2 reveals the second ball and the second racket, the ball the cheaper; the wallet
    // covers both and a few coins more, nothing else.
    const Catalogue& c = content::ShippedCatalogue();
    const int ball = c.balls[1].price, racket = c.rackets[1].price;
    ASSERT_LT(ball, racket);
    LaunchAt(ball + racket + 5, 60, 1);
    bot.GetHabits().shops = true;

    ASSERT_TRUE(PlayUntil([&] { return bot.GetStats().purchases == 1; }, 10.0));
    EXPECT_EQ(prefs.GetInt(DataManager::selectedBallPref), 1);
    EXPECT_EQ(prefs.GetInt(DataManager::selectedRacketPref), 0);
    EXPECT_TRUE(data().OwnsSelectedItem("Ball", 1));
    ASSERT_TRUE(PlayUntil([] { return rally::state.gameOn; }, 10.0));  // then it plays
    EXPECT_EQ(bot.GetStats().purchases, 2);
    EXPECT_EQ(prefs.GetInt(DataManager::selectedRacketPref), 1);
    EXPECT_EQ(prefs.GetInt(DataManager::currencyPref), 5);
    EXPECT_EQ(CollectionManager::state.currentRacket, 1);
    EXPECT_EQ(CollectionManager::state.currentBall, 1);
}

TEST_F(BotHabits, WithoutTheHabitItBuysNothing) {
    LaunchAt(5000, 60, 1);
    ASSERT_TRUE(PlayUntil([] { return rally::state.gameOn; }, 10.0));
    EXPECT_EQ(bot.GetStats().purchases, 0);
    EXPECT_EQ(prefs.GetInt(DataManager::currencyPref), 5000);
}

TEST_F(BotHabits, ACapEndsEachRunNearAPersonsScore) {
    LaunchAt(0, 0, 0);
    bot.GetHabits().capLow = 10;
    bot.GetHabits().capHigh = 25;
    ASSERT_TRUE(PlayUntil([&] { return bot.GetStats().runsEnded >= 15; }, 4 * 3600.0));
    const game::Bot::Stats& s = bot.GetStats();
    // The uncapped bot's worst run is past a hundred.
    EXPECT_LT(s.best, 60);
    EXPECT_GE(s.tally.Median(), 8.0);
    EXPECT_LE(s.tally.Median(), 27.0);
    EXPECT_GT(s.best, s.tally.Worst()) << "every run ended at the same score";
}

// The window's ad breaks are a card over the game: the autoplayer closes it, as a finger would,
// and plays as many runs as where the breaks answer at once.
struct BreakFigures {
    int runs = 0;
    int breaks = 0;
    long longestCard = 0;  // frames
};

BreakFigures PlayFiveMinutes(bool houseAds) {
    TestGame t;
    host::HouseAds ads{t.game.Services().queue, t.clock, {"double-tap to dash"}};
    if (houseAds) {
        t.game.Services().ads = &ads;
        t.game.Services().prompts.push_back(&ads);
    }
    t.prefs.SetInt("TutorialCompleted", 1);
    t.prefs.SetInt("VerNum", 3);
    game::LaunchOptions options;
    options.seed = 1;
    t.game.Launch(options);
    game::Bot bot{t.game};
    bot.SetEnabled(true);
    // Short runs, as a person's: breaks come after some of them.
    bot.GetHabits().capLow = 5;
    bot.GetHabits().capHigh = 25;
    BreakFigures f;
    long card = 0;
    for (long i = 0; i < 300L * 60; ++i) {
        t.game.Frame(host::GameTime::kFrame);
        t.clock.Advance(host::GameTime::kFrame);
        bot.AfterFrame();
        const bool up = ads.Card().has_value();
        if (up && card == 0) ++f.breaks;
        card = up ? card + 1 : 0;
        f.longestCard = std::max(f.longestCard, card);
    }
    f.runs = bot.GetStats().runsEnded;
    t.game.Quit();
    return f;
}

TEST(BotWithHouseAds, ClosesEveryBreakAndPlaysOn) {
    const BreakFigures withBreaks = PlayFiveMinutes(true), without = PlayFiveMinutes(false);
    ASSERT_GT(withBreaks.breaks, 0) << "no break came in five minutes: the test shows nothing";
    EXPECT_LT(withBreaks.longestCard, 6L * 60) << "a break stayed up for " << withBreaks.longestCard << " frames";
    EXPECT_GE(withBreaks.runs, without.runs - 2) << withBreaks.breaks << " breaks";
}
