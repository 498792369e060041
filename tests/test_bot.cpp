// The autoplayer: it plays through the touches a person makes, rallies, retries, and replays the
// same games for a seed.
#include <algorithm>

#include "GameFixture.h"
#include "game/Bot.h"
#include "progress/AudioManager.h"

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
        EXPECT_FALSE(GameManager::gameIsEnding);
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
        return std::make_pair(bot.GetStats().runsStarted * 1000 + GameManager::score, BallPos());
    };
    const auto first = play(7);
    const auto again = play(7);
    EXPECT_EQ(first, again);
    EXPECT_GT(first.first, 1000);  // it started a run and is playing it
    const auto other = play(8);
    EXPECT_NE(first.second, other.second);
}

TEST_F(BotPlay, TheRobotComesInOnceAtTheHundredthPointAndLeavesWithTheNextRun) {
    // Some early seed carries the bot's first run past a hundred.
    bool reached = false;
    for (uint64_t seed = 1; seed <= 6 && !reached; ++seed) {
        Launch(seed);
        sound.played.clear();
        reached = PlayUntil([] { return GameManager::gameOn; }, 10.0) && PlayUntil([] { return GameManager::score >= 99 || !GameManager::gameOn; }, 1800.0) &&
                  GameManager::score == 99;
    }
    ASSERT_TRUE(reached);
    EXPECT_FALSE(GameManager::robotActive);
    ASSERT_TRUE(PlayUntil([] { return GameManager::score >= 100 || !GameManager::gameOn; }, 600.0));
    ASSERT_EQ(GameManager::score, 100);
    EXPECT_TRUE(GameManager::robotActive);
    EXPECT_TRUE(gm().robotAnimator->ActiveInHierarchy());
    EXPECT_FALSE(gm().enemyAnimator->ActiveInHierarchy());
    ASSERT_TRUE(PlayUntil([] { return !GameManager::gameOn; }, 3600.0));
    EXPECT_TRUE(GameManager::robotActive);
    EXPECT_EQ(sound.Count(game.Audio().robotSpawnSound), 1);
    ASSERT_TRUE(PlayUntil([] { return GameManager::gameOn; }, 30.0));  // the bot retries
    EXPECT_FALSE(GameManager::robotActive);
    EXPECT_TRUE(gm().enemyAnimator->ActiveInHierarchy());
    EXPECT_FALSE(gm().robotAnimator->ActiveInHierarchy());
}
