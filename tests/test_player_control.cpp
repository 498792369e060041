// Walking, dashing, reach and fatigue, driven by touches as a finger makes them.
#include "GameFixture.h"
#include "host/TouchTracker.h"
#include "rally/GameManager.h"

using host::TouchPhase;
using host::Vec2;

// Every test here starts inside a run whose serve is still to come, so an upward swipe can serve
// unless the test rules that out.
class PlayerControl : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartRun();
    }
};

// The target is read only when moves is true; otherwise the earlier target must stand.
struct TapCase { Vec2 tap; bool moves; Vec2 target; };

// Targets are held to x from -4 to 4 and y from -7.5 to -1.5, so a tap at {-5, -9} becomes {-4,
// -7.5}. A tap at y 0.99 still counts and is pulled back to -1.5, while one at exactly 1 is
// ignored.
TEST_F(PlayerControl, TapsWalkWithinTheFloorAndNeverOntoTheTable) {
    const TapCase cases[] = {
        {{6.0f, -2.0f}, true, {4.0f, -2.0f}},   {{0.0f, 0.0f}, true, {0.0f, -1.5f}},
        {{-5.0f, -9.0f}, true, {-4.0f, -7.5f}}, {{0.5f, 0.99f}, true, {0.5f, -1.5f}},
        {{0.0f, 2.0f}, false, {}},              {{0.0f, 1.0f}, false, {}},
    };
    for (const TapCase& c : cases) {
        // Set anew for each case, at a point no case expects, so an ignored tap can be told from
        // one that moved the target.
        gm().playerTarget = {-2.0f, -5.0f};
        Tap(c.tap);
        const Vec2 expected = c.moves ? c.target : Vec2{-2.0f, -5.0f};
        EXPECT_EQ(gm().playerTarget, expected) << c.tap.x << "," << c.tap.y;
        Seconds(0.6f);  // no double taps between cases
    }
}

// Two taps of one finger between two frames (a slow phone's frame): two taps, the figure off to the
// second, and no swipe from the second tap's start to the first tap's end, which would serve.
TEST_F(PlayerControl, TwoTapsBetweenTwoFramesAreTapsNotASwipe) {
    ASSERT_TRUE(rally::state.gameOpeningInProgress);
    host::TouchTracker tracker(host().scene, host().camera, host().canvas);
    // Four units apart, well beyond the length of a tap, so pairing one tap's start with the
    // other's end would read as a swipe.
    const Vec2 first{0.0f, -2.5f}, second{0.0f, -6.5f};
    for (const Vec2 p : {first, second}) {
        // The tracker is fed screen positions, while the taps are given in world units.
        const Vec2 px = game.WorldToScreen(p);
        tracker.Down(0, px);
        tracker.Up(0, px);
    }
    // Flushed once before each frame, over several frames, so the touches need not all come out in
    // the first flush.
    for (int frame = 0; frame < 3; ++frame) {
        for (const host::Touch& t : tracker.Flush()) game.QueueTouch(t);
        Frames(1);
    }
    EXPECT_TRUE(rally::state.gameOpeningInProgress) << "served by a swipe no finger made";
    // The trip from world to screen and back can cost a little precision, hence the tolerance.
    EXPECT_LT(Distance(gm().playerTarget, second), 0.01f);
}

TEST_F(PlayerControl, FigureWalksToItsTargetAndFacesIt) {
    Tap({2.0f, -3.0f});
    // Scale -1 faces right and 1 faces left; the turn is due as soon as the tap is done, before
    // the figure arrives.
    EXPECT_EQ(gm().playfieldView.playerObject->localScale.x, -1.0f);
    Seconds(8.0f);
    EXPECT_LT(Distance(PlayerPos(), {2.0f, -3.0f}), 0.01f);
    EXPECT_EQ(gm().playfieldView.playerAnimator->animator->state, 0);
    Tap({-2.0f, -3.0f});
    EXPECT_EQ(gm().playfieldView.playerObject->localScale.x, 1.0f);
    // The walking state, 1, is looked for only after one more frame; 0 is the standing state
    // checked on arrival.
    game.Frame();
    EXPECT_EQ(gm().playfieldView.playerAnimator->animator->state, 1);
}

// dashStarts is judged by the dash sound and dashes by the flag after the release frame. FarApart
// needs both, as its dash sounds but is no longer on when the frame ends.
struct DoubleTapCase { const char* name; float secondsApart; float metresApart; bool dashes; bool dashStarts; };

class DoubleTap : public PlayerControl, public ::testing::WithParamInterface<DoubleTapCase> {};

TEST_P(DoubleTap, DashesOnlyWhenTheSecondReleaseIsSoonAndClose) {
    const DoubleTapCase& c = GetParam();
    // Five units from the first tap, so a dash has ground to cover and can't end at once by
    // arriving.
    gm().playfieldView.playerObject->localPosition = gm().playerTarget = {-3.0f, -6.0f};
    // Either sound may mark a dash, so both are summed, and only the increase is judged.
    const int dashesBefore = sound.Count("dash1") + sound.Count("dash2");
    const Vec2 first{1.0f, -3.0f};
    Tap(first);
    // Frames between the two releases: the second tap's down frame is one of them.
    Frames(static_cast<int>(c.secondsApart * 60.0f + 0.5f) - 1);
    // In the Quick case 0.3 * 60 + 0.5 is 18.5, cut to 18, less one: 17 frames have passed, and
    // this touch's frame is the 18th.
    Touch(TouchPhase::Began, first + Vec2{c.metresApart, 0.0f});
    game.Frame();
    // The second touch alone starts nothing; its release decides.
    EXPECT_FALSE(gm().dashing);
    Touch(TouchPhase::Ended, first + Vec2{c.metresApart, 0.0f});
    game.Frame();
    const int dashes = sound.Count("dash1") + sound.Count("dash2") - dashesBefore;
    EXPECT_EQ(dashes, c.dashStarts ? 1 : 0);
    EXPECT_EQ(gm().dashing, c.dashes);
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Timing, DoubleTap,
                         ::testing::Values(DoubleTapCase{"Quick", 0.3f, 0.8f, true, true},
                                           DoubleTapCase{"Slow", 0.5f, 0.8f, false, false},
                                           DoubleTapCase{"FarApart", 0.3f, 1.2f, false, true},
                                           DoubleTapCase{"BeyondReachOfTap", 0.3f, 1.6f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerControl, DashTriplesSpeedAndEndsOnArrival) {
    gm().playfieldView.playerObject->localPosition = gm().playerTarget = {-3.0f, -6.0f};
    Tap({1.0f, -3.0f});
    // Short enough for the next tap to count as the second of a double tap.
    Frames(10);
    Tap({1.0f, -3.0f});
    ASSERT_TRUE(gm().dashing);
    // The clock starts from zero on the release frame and has already advanced by that one frame.
    EXPECT_FLOAT_EQ(rally::state.timeSinceDashing, 1.0f / 60.0f);
    // The cap of 600 frames makes a dash that doesn't end fail the next check instead of hanging
    // the test.
    for (int i = 0; i < 600 && gm().dashing; ++i) game.Frame();
    EXPECT_FALSE(gm().dashing);
    EXPECT_LT(Distance(PlayerPos(), {1.0f, -3.0f}), 0.3f);
}

TEST_F(PlayerControl, ASwipeOfExactlyTapLengthIsATap) {
    rally::state.gameOpeningInProgress = false;  // no serve to take a swipe
    gm().playfieldView.playerObject->localPosition = gm().playerTarget = {-3.0f, -6.0f};
    Touch(TouchPhase::Began, {-1.0f, -4.0f});
    game.Frame();
    Touch(TouchPhase::Ended, {0.2f, -4.0f});  // 1.2 away
    game.Frame();
    // The figure is sent to where the finger lifted, not to where it came down.
    EXPECT_EQ(gm().playerTarget, Vec2(0.2f, -4.0f));

    // Keeps the next touch from pairing with this one as a double tap.
    Seconds(1.0f);
    Touch(TouchPhase::Began, {-1.0f, -4.0f});
    game.Frame();
    Touch(TouchPhase::Ended, {0.25f, -4.0f});  // a swipe: no walking
    game.Frame();
    EXPECT_EQ(gm().playerTarget, Vec2(0.2f, -4.0f));
}

struct ReachCase { float stat; Vec2 at; float reach; };

TEST_F(PlayerControl, ReachShrinksNearTheTablesEdge) {
    // At y -1.95 reach is already down to half, and at -1.2 it is still half: 0.7 of 1.4.
    const ReachCase cases[] = {{0.0f, {0.0f, -5.0f}, 0.4f},  {0.0f, {0.0f, -1.2f}, 0.35f},
                               {10.0f, {0.0f, -5.0f}, 1.4f}, {10.0f, {0.0f, -1.2f}, 0.7f},
                               {10.0f, {0.0f, -1.95f}, 1.4f * 0.5f}};
    for (const ReachCase& c : cases) {
        rally::state.totalReachStat = c.stat;
        gm().playfieldView.playerObject->localPosition = c.at;
        EXPECT_NEAR(gm().GetRange(), c.reach, 1e-5f) << c.stat << " at " << c.at.y;
    }
    // Called directly because no frame runs here; it carries the current reach over to the
    // collider's radius.
    gm().UpdateRange();
    EXPECT_FLOAT_EQ(gm().playfieldView.playerCollider->collider->radius, gm().GetRange());
    rally::state.gameOn = false;  // out of a run the edge does not matter
    // The figure still stands at y -1.95 with stat 10, where a run would give 0.7.
    EXPECT_NEAR(gm().GetRange(), 1.4f, 1e-5f);
}

TEST_F(PlayerControl, ReturnsFromTheSameSpotTireAndTirednessFades) {
    const Vec2 spot{-2.0f, -4.0f};
    gm().playfieldView.playerObject->localPosition = gm().playerTarget = spot;
    Swipe(spot, spot + Vec2{0.8f, 3.0f});  // the serve
    ASSERT_EQ(rally::state.score, 1);
    for (int shot = 0; shot < 2; ++shot) {
        const float before = rally::state.fatiguePercentage;
        // The ball comes back right to the figure.
        ball().ballObject->localPosition = PlayerPos();
        // A resting ball stays within reach during the frames the swipe takes.
        ball().speed = 0.0f;
        // Set by hand, since no opponent returns the ball in this loop.
        rally::state.playersTurn = true;
        Swipe(PlayerPos(), PlayerPos() + Vec2{0.8f, 3.0f});
        // A shot adds at least 0.1, while tiredness fades by 0.1 a second. Allowing three frames
        // of fading leaves 0.1 - 0.005 = 0.095 as the least rise.
        EXPECT_GE(rally::state.fatiguePercentage - before, 0.1f - 3.0f * 0.1f / 60.0f);
    }
    rally::state.fatiguePercentage = 0.5f;
    Seconds(1.0f);
    EXPECT_NEAR(rally::state.fatiguePercentage, 0.4f, 1e-4f);
    // Ten seconds could take off 1.0, far more than the 0.4 left, so this also checks that fatigue
    // stops at zero.
    Seconds(10.0f);
    EXPECT_FLOAT_EQ(rally::state.fatiguePercentage, 0.0f);
}

TEST_F(PlayerControl, TouchesOverControlsNeitherWalkNorShoot) {
    gm().playerTarget = {-2.0f, -5.0f};
    host::SceneObject* control = host().scene.Create("TestControl", nullptr, host::Space::Ui);
    // The rect has to exist before its size can be set.
    control->rect.emplace();
    control->rect->size = {4000.0f, 4000.0f};
    control->blocksTouches = true;
    Tap({1.0f, -3.0f});
    EXPECT_EQ(gm().playerTarget, Vec2(-2.0f, -5.0f));
    ServeSwipe();
    // The opening still going on shows that the swipe did not serve.
    EXPECT_TRUE(rally::state.gameOpeningInProgress);
}

TEST_F(PlayerControl, WildFingerIdsAndLoneEndsAreHarmless) {
    Touch(TouchPhase::Ended, {1.0f, -3.0f}, 40);  // an end without a start
    Touch(TouchPhase::Moved, {1.0f, -3.0f}, -5);
    Touch(TouchPhase::Began, {1.0f, -3.0f}, 1000000);
    game.Frame();
    // The store of touch starts must stay bounded whatever the id; growing it to fit id 1000000
    // would break this limit.
    EXPECT_LE(gm().touchStartPositions.size(), 64u);
    EXPECT_TRUE(rally::state.gameOn);
}

TEST_F(PlayerControl, MovementStylesCycleAndStyleTwoStandsStill) {
    // The style goes from 1 to 2 here and wraps round to 0 on the next change.
    gm().ChangeMovementStyle();
    EXPECT_EQ(gm().currentMovementStyle, 2);
    EXPECT_EQ(gm().hudView.movementStyleText->text->text, "2");
    const Vec2 before = PlayerPos();
    Tap({2.0f, -3.0f});
    Seconds(1.0f);
    EXPECT_EQ(PlayerPos(), before);
    gm().ChangeMovementStyle();
    EXPECT_EQ(gm().currentMovementStyle, 0);
}
