// The feel of play is the window's alone: it follows the game's events and changes nothing in
// the game, so a run replays the same with it; reduced motion turns it off.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "desktop/Feel.h"
#include "game/Bot.h"
#include "rally/RallyEvents.h"

namespace {

struct Played {
    int runs = 0;
    int score = 0;
    host::Vec2 ball;
    bool squashed = false, shaken = false;
};

// Three minutes of the autoplayer from the menu, missing on purpose after a few points; with `feel`, the window's feel listens and is asked
// every frame as the renderer asks it.
Played Play(desktop::Feel* feel) {
    TestGame t;
    t.prefs.SetInt("TutorialCompleted", 1);
    t.prefs.SetInt("VerNum", 3);
    game::LaunchOptions options;
    options.seed = 11;
    t.game.Launch(options);
    if (feel) feel->Listen(t.game.Host());
    game::Bot bot{t.game};
    bot.SetEnabled(true);
    bot.GetHabits().capLow = 3;  // short runs, so that points are lost
    bot.GetHabits().capHigh = 8;
    Played p;
    for (int i = 0; i < 3 * 60 * 60; ++i) {
        t.game.Frame();
        bot.AfterFrame();
        if (!feel) continue;
        const double now = t.game.Host().time.time;
        p.squashed |= feel->Squash(now).x != 1.0f;
        p.shaken |= feel->Shake(now, 960.0f).x != 0.0f;
    }
    p.runs = bot.GetStats().runsStarted;
    p.score = rally::state.score;
    p.ball = t.game.Ball().ballObject->localPosition;
    return p;
}

TEST(Feel, ARunReplaysTheSameWithItAndItAnswersTheRunsShotsAndLosses) {
    const Played plain = Play(nullptr);
    desktop::Feel feel;
    const Played felt = Play(&feel);
    EXPECT_EQ(felt.runs, plain.runs);
    EXPECT_EQ(felt.score, plain.score);
    EXPECT_EQ(felt.ball, plain.ball);
    ASSERT_GT(plain.runs, 2);
    EXPECT_TRUE(felt.squashed);
    EXPECT_TRUE(felt.shaken);
}

TEST(Feel, EachEffectIsShortAndReducedMotionTurnsThemOff) {
    TestGame t;
    t.game.Launch(game::LaunchOptions{});
    desktop::Feel feel;
    feel.Listen(t.game.Host());
    host::Host& h = t.game.Host();
    h.time.time = 10.0;
    h.events.Emit(rally::PointScored{3, false});
    h.events.Emit(rally::RunEnded{});
    struct Case { double at; bool squash, shake; };
    for (const Case c : {Case{10.07, true, true}, Case{10.2, false, true}, Case{10.5, false, false}}) {
        EXPECT_EQ(feel.Squash(c.at).x != 1.0f, c.squash) << c.at;
        EXPECT_EQ(feel.Shake(c.at, 960.0f).x != 0.0f || feel.Shake(c.at, 960.0f).y != 0.0f, c.shake) << c.at;
    }
    feel.SetReduced(true);
    EXPECT_EQ(feel.Squash(10.07).x, 1.0f);
    EXPECT_EQ(feel.Shake(10.07, 960.0f).x, 0.0f);
}

}  // namespace
