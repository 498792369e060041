// The trajectory preview: its pooled dots, their layout, and when they show.
#include <algorithm>

#include "PlayFixture.h"
#include "rally/GameManager.h"
#include "rally/SuperVisionScript.h"

using host::SceneObject;
using host::Vec2;

// Checks the preview through what the dots do, both in played rallies and in direct calls to
// `SuperVisionScript`. A dot counts as shown when its animator state is 1, and its world position
// is compared with the figure and the ball. The order of setup matters: `superVisionTimer` has to
// be running before a shot is made, or that shot lays out no line. `VisionEnds` builds on the same
// helpers to end a visible preview in two ways.
class Vision : public PlayFixture {
protected:
    SuperVisionScript& vision() { return *SuperVisionScript::instance; }
    const std::vector<SceneObject*>& Dots() { return vision().visionDotHolder->Children(); }
    int Shown() {
        const std::vector<int> s = vision().DotStates();
        return static_cast<int>(std::count(s.begin(), s.end(), 1));
    }
    // Every dot shown lies above the player's line; on the way to the player, only below the ball.
    void ExpectShownDotsAhead() {
        const float p = PlayerPos().y;
        const float b = BallPos().y;
        for (SceneObject* dot : Dots()) {
            if (dot->animator->state != 1) continue;
            const float d = dot->WorldPosition().y;
            EXPECT_GT(d, p);
            // A dot level with the ball passes on the way out but fails on the way in, where the
            // ball must already have hidden it.
            if (rally::state.playersTurn) EXPECT_LT(d, b);
            else EXPECT_LE(d, b);
        }
    }
};

TEST_F(Vision, FortyOneDotsAreMadeOnceAndLaidFromTheTurnPointTowardTheEnd) {
    // The holder starts with a single dot; the first call to `SetVisionDots` fills it up to 41.
    EXPECT_EQ(Dots().size(), 1u);
    const Vec2 turn{1.0f, 3.0f};
    const Vec2 end = turn + Vec2{-6.0f, -8.0f};  // a 3-4-5 line: unit (-0.6, -0.8)
    vision().SetVisionDots({-1.0f, -3.5f}, turn, end);
    ASSERT_EQ(Dots().size(), 41u);
    EXPECT_TRUE(vision().instantiated);
    EXPECT_TRUE(vision().dotsSet);
    for (size_t i = 0; i < Dots().size(); ++i) {
        // The end point gives only a direction. Dot 0 lies 0.75 past the turn at (0.55, 2.4), and
        // dot 40 lies 30.75 past it, far beyond the end, which is 10 away.
        const float along = 0.75f * static_cast<float>(i + 1);
        EXPECT_NEAR(Dots()[i]->WorldPosition().x, turn.x - 0.6f * along, 1e-4f);
        EXPECT_NEAR(Dots()[i]->WorldPosition().y, turn.y - 0.8f * along, 1e-4f);
        EXPECT_EQ(Dots()[i]->animator->state, 0);
    }
    // A second line reuses the pool and starts hidden again.
    for (SceneObject* dot : Dots()) dot->animator->SetState(1);
    vision().SetVisionDots({}, {0.0f, 4.0f}, {0.0f, -6.0f});
    EXPECT_EQ(Dots().size(), 41u);
    EXPECT_EQ(Shown(), 0);
    EXPECT_NEAR(Dots()[40]->WorldPosition().y, 4.0f - 30.75f, 1e-4f);
}

TEST_F(Vision, AShotMadeBeforeThePowerUpLaysOutNothing) {
    rally::state.safetyNetTimer = 0.0f;  // the beginner's net would return the ball with a new shot
    Serve();
    rally::state.superVisionTimer = 10.0f;  // starts during the flight
    // Checked on each frame, because a dot that flashed up and hid again would escape a single
    // check at the end.
    for (int i = 0; i < 600; ++i) {
        game.Frame();
        ASSERT_EQ(Shown(), 0) << "frame " << i;
    }
    EXPECT_FALSE(vision().dotsSet);
}

TEST_F(Vision, ARallyShowsTheReturnsPathAheadOfTheBallAndNeverBelowThePlayer) {
    StartRun();
    rally::state.superVisionTimer = 30.0f;
    ServeSwipe();
    ASSERT_TRUE(vision().dotsSet);
    // The player stands deep, so that the line passes its figure.
    Tap({0.0f, -6.0f});
    int mostShown = 0;
    bool grewOnTheWayOut = false, shrankOnTheWayIn = false;
    int last = 0;
    for (int i = 0; i < 900 && rally::state.gameOn; ++i) {
        game.Frame();
        ExpectShownDotsAhead();
        const int n = Shown();
        if (!rally::state.playersTurn && n > last) grewOnTheWayOut = true;
        // A fall to zero is left out, since hiding all dots at once is no gradual shrinking: 5 to
        // 4 counts, 5 to 0 does not.
        if (rally::state.playersTurn && n < last && n > 0) shrankOnTheWayIn = true;
        mostShown = std::max(mostShown, n);
        last = n;
    }
    EXPECT_GT(mostShown, 3);
    EXPECT_TRUE(grewOnTheWayOut);
    EXPECT_TRUE(shrankOnTheWayIn);
}

class VisionEnds : public Vision, public ::testing::WithParamInterface<const char*> {};

TEST_P(VisionEnds, MidFlightEveryDotHidesAtOnceAndStaysHidden) {
    StartRun();
    rally::state.superVisionTimer = 30.0f;
    ServeSwipe();
    ASSERT_TRUE(UntilOpponentReturns());
    // Without a visible dot here, the checks for zero below would prove nothing.
    ASSERT_GT(Shown(), 0);
    if (std::string(GetParam()) == "TimerRunsOut") {
        // Less than one frame of 1/60 s, so the next frame uses it up.
        rally::state.superVisionTimer = 0.01f;
        game.Frame();
    } else {
        gm().EndGame("Bounds");
        EXPECT_FLOAT_EQ(rally::state.superVisionTimer, 0.0f);
    }
    // In the run-end case no frame has passed since `EndGame`, so the call itself must hide the
    // dots.
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(vision().dotsSet);
    for (int i = 0; i < 60; ++i) {
        game.Frame();
        ASSERT_EQ(Shown(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(By, VisionEnds, ::testing::Values("TimerRunsOut", "RunEnds"));

TEST_F(Vision, DotColourReachesEveryDot) {
    // Fills the pool first, so the colour is checked on more than the one starting dot.
    vision().InstantiateDots();
    const host::Color c = host::Color::Rgb(0x123456);
    vision().ChangeDotColor(c);
    for (SceneObject* dot : Dots()) EXPECT_EQ(dot->Child(0)->color, c);
    std::string error;
    // A malformed colour must come back as an error and leave the earlier colour in place.
    game.Registry().Call("SuperVisionScript.ChangeDotColor", {host::Arg{host::Arg::Kind::String, 0.0, false, "#zz"}}, error);
    EXPECT_NE(error.find("not a colour"), std::string::npos) << error;
    EXPECT_EQ(Dots()[0]->Child(0)->color, c);
}
