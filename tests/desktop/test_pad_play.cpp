// The pad's sticks as fingers on the floor, in a real run: walking taps that never make a
// double tap, and a flick that serves.
#include "../GameFixture.h"
#include "desktop/PadPlay.h"
#include "rally/GameManager.h"

namespace {

using host::Vec2;

class PadPlayTest : public GameFixture {
protected:
    // Frames with the sticks held; false if the figure ever dashed.
    bool Hold(Vec2 left, Vec2 right, int frames) {
        bool dashed = false;
        for (int i = 0; i < frames; ++i) {
            for (const desktop::PadTouch& t : pad.Frame(left, right, Figure())) game.QueueWorldTouch(t.phase, t.finger, t.world);
            Frames(1);
            dashed = dashed || gm().dashing;
        }
        return !dashed;
    }
    Vec2 Figure() { return gm().playfieldView.playerObject->localPosition; }
    desktop::PadPlay pad;
};

TEST_F(PadPlayTest, TheLeftStickWalksEveryWayAtEveryTiltWithoutADash) {
    StartRun();
    struct Case { Vec2 stick; };
    const Case cases[] = {{{1, 0}}, {{-1, 0}}, {{0, -1}}, {{0, 1}}, {{0.7f, -0.7f}}, {{-0.3f, 0.1f}}, {{0.5f, 0}}};
    for (const Case& c : cases) {
        const Vec2 before = Figure();
        ASSERT_TRUE(Hold(c.stick, {}, 40)) << c.stick.x << "," << c.stick.y << " dashed";
        const Vec2 walked = Figure() - before;
        // Along the floor as far as it goes: the near half's edges stop it.
        const bool blocked = std::fabs(Figure().x) > 3.5f || Figure().y < -7.0f || Figure().y > -2.0f;
        if (!blocked) {
            EXPECT_GT(walked.x * c.stick.x + walked.y * c.stick.y, 0.2f) << c.stick.x << "," << c.stick.y;
        }
        // Let go, it stops within a step of where it stood.
        ASSERT_TRUE(Hold({}, {}, 30));
        const Vec2 stopped = Figure();
        ASSERT_TRUE(Hold({}, {}, 30));
        EXPECT_LT(Distance(Figure(), stopped), 0.15f) << c.stick.x << "," << c.stick.y;
    }
    // A stick wobbling about at the edge of its dead zone is no double tap either.
    for (int k = 0; k < 20; ++k) ASSERT_TRUE(Hold({k % 2 ? 0.3f : 0.2f, 0}, {}, 3));
}

TEST_F(PadPlayTest, AFlickOfTheRightStickServesOnceAndAHeldStickNoMore) {
    StartRun();
    ASSERT_TRUE(rally::state.gameOpeningInProgress);
    ASSERT_TRUE(Hold({}, {0.1f, 0.95f}, 4));
    EXPECT_FALSE(rally::state.gameOpeningInProgress) << "the flick did not serve";
    // Held up there, it does not swipe again (only back at rest does it arm).
    int swipes = 0;
    for (int i = 0; i < 60; ++i)
        for (const desktop::PadTouch& t : pad.Frame({}, {0.1f, 0.95f}, Figure())) swipes += t.phase == host::TouchPhase::Began;
    EXPECT_EQ(swipes, 0);
    pad.Frame({}, {}, Figure());
    for (const desktop::PadTouch& t : pad.Frame({}, {0, 1}, Figure())) swipes += t.phase == host::TouchPhase::Began;
    EXPECT_EQ(swipes, 1);
}

}  // namespace
