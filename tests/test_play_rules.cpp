// The bot looks ahead by the rules the game plays by: its foreseen flights and walks must be
// the game's own, frame by frame, or a changed rule would leave it playing a different game.
#include <algorithm>
#include <optional>
#include <vector>

#include "PlayFixture.h"
#include "game/Bot.h"
#include "host/Physics.h"
#include "rally/GameManager.h"
#include "rally/PlayRules.h"

using host::TouchPhase;
using host::Vec2;

namespace {

struct FlightCase {
    const char* name;
    float speed;  // 0: as the opponent returned it
    // Read only when speed is above 0, and normalized before use, so just its angle counts and not
    // its length.
    Vec2 direction;
    float resumeEase;
    float tutorialEase;
    bool fastBall;
    bool slowBall;
};

const FlightCase kFlights[] = {
    {"AsReturned", 0.0f, {}, 1.0f, 1.0f, false, false},
    {"FastShotSlowingTowardTwo", 12.0f, {0.3f, -1.0f}, 1.0f, 1.0f, false, false},
    {"SlowShotOnTheFastBall", 1.8f, {-0.2f, -1.0f}, 1.0f, 1.0f, true, false},
    {"SlowBallWinsOverFastBall", 9.0f, {0.1f, -1.0f}, 1.0f, 1.0f, true, true},
    {"EasingInAfterAContinue", 6.0f, {0.0f, -1.0f}, 0.4f, 1.0f, false, false},
    // Off the side above the net it is not past the player yet.
    {"OffTheSideAfterTheTutorial", 7.0f, {-1.0f, -0.3f}, 1.0f, 0.2f, false, false},
};

struct WalkCase {
    const char* name;
    Vec2 figure;
    // Where the figure is already heading when the walk begins. Equal to figure, it leaves the
    // figure standing until a tap.
    Vec2 target;
    std::optional<Vec2> tap;
    // Repeats the tap at the same point two frames later, which makes it a double tap.
    bool dash;
    float agility;
    float reachStat;
    bool superAgility;
    int style;
};

const WalkCase kWalks[] = {
    {"WalksOnToItsTarget", {-2.0f, -5.0f}, {1.0f, -3.0f}, std::nullopt, false, 0.0f, 0.0f, false, 1},
    {"TapsAndEasesIn", {0.0f, -3.0f}, {0.0f, -3.0f}, Vec2{2.5f, -4.5f}, false, 0.0f, 2.0f, false, 1},
    {"DoubleTapDashes", {-3.0f, -6.0f}, {-3.0f, -6.0f}, Vec2{1.0f, -2.5f}, true, 5.0f, 10.0f, false, 1},
    {"DashesToTheNetAndLosesReach", {2.0f, -4.0f}, {2.0f, -4.0f}, Vec2{0.1f, 0.5f}, true, 2.0f, 6.0f, false, 1},
    {"SuperAgilityEvenStyle", {3.0f, -7.0f}, {3.0f, -7.0f}, Vec2{-3.5f, -2.0f}, false, 1.0f, 0.0f, true, 0},
    {"StandingStyle", {0.5f, -3.0f}, {0.5f, -3.0f}, Vec2{-2.0f, -5.0f}, true, 0.0f, 0.0f, false, 2},
    {"FarHalfTapIsIgnored", {0.0f, -3.0f}, {-1.0f, -4.0f}, Vec2{0.0f, 2.0f}, false, 0.0f, 0.0f, false, 1},
};

}  // namespace

class PlayRules : public PlayFixture {
protected:
    // Writes the figure's state directly, without touches. Position and target are set together,
    // because a target left over from before would set the figure walking on its own.
    void PlaceFigure(Vec2 figure, Vec2 target, float agility, float reachStat, bool superAgility, int style) {
        gm().playfieldView.playerObject->localPosition = figure;
        gm().playerTarget = target;
        rally::state.totalAgilityStat = agility;
        rally::state.totalReachStat = reachStat;
        rally::state.superAgilityTimer = superAgility ? 100.0f : 0.0f;
        gm().currentMovementStyle = style;
    }
};

// Each row launches afresh, so timers and easing from one flight can't leak into the next. The
// ball's state is changed only after the opponent's return, so the prediction and the played
// frames start from the same moment.
TEST_F(PlayRules, TheBotsForeseenFlightIsTheGamesFrameByFrame) {
    for (const FlightCase& c : kFlights) {
        SCOPED_TRACE(c.name);
        Launch();
        Serve();
        ASSERT_TRUE(UntilOpponentReturns());
        // The last check wants the run to end when the ball gets past, so no safety net may be in
        // play.
        rally::state.safetyNetActive = false;
        rally::state.superBallSpeedTimer = c.fastBall ? 100.0f : 0.0f;
        rally::state.superBallSlowTimer = c.slowBall ? 100.0f : 0.0f;
        if (c.speed > 0.0f) {
            ball().speed = c.speed;
            ball().movingDirection = c.direction.Normalized();
        }
        ball().continueGameHelper = c.resumeEase;
        ball().tutorialEndEaser = c.tutorialEase;

        // Must be taken before the next Frame call, since it starts from the game's present state.
        // The 1200 frames are a cap, 20 seconds at 60 frames a second.
        const std::vector<Vec2> path = game::PredictFlight(game, 1200);
        // An empty or very short path would let the loop below pass while comparing next to
        // nothing.
        ASSERT_GT(path.size(), 20u);
        // The path has to end because the ball is out, not because the frame cap cut it off.
        ASSERT_TRUE(playrules::OutPastPlayer(path.back(), ball().bottomDeathZone, ball().sideDeathZone));
        for (size_t i = 0; i < path.size(); ++i) {
            // Checked before each frame, so only the frame that reaches the last point may end the
            // run.
            ASSERT_TRUE(rally::state.gameOn) << "the run ended before frame " << i;
            game.Frame();
            // path[0] is the ball after one frame, not where it starts, so the frame is played
            // first. No tolerance is given: prediction and game have to agree exactly.
            ASSERT_EQ(BallPos(), path[i]) << "frame " << i;
        }
        // The point the bot sees as out is where the game lets the ball past.
        EXPECT_FALSE(rally::state.gameOn);
    }
}

TEST_F(PlayRules, TheBotsForeseenWalkAndReachAreTheGamesFrameByFrame) {
    for (const WalkCase& c : kWalks) {
        SCOPED_TRACE(c.name);
        Launch();
        StartRun();
        PlaceFigure(c.figure, c.target, c.agility, c.reachStat, c.superAgility, c.style);

        // Foreseen before any touch is queued; the tap and the dash are passed as a plan, and the
        // loop then makes the real touches for it.
        const std::vector<game::FigureFrame> walk = game::PredictWalk(game, c.tap, c.dash, 150);
        bool dashed = false;
        for (size_t i = 0; i < walk.size(); ++i) {
            // The touches the bot makes for such a plan: down, up, and for a dash down and up again.
            if (c.tap && (i == 0 || (c.dash && i == 2))) Touch(TouchPhase::Began, *c.tap);
            // Each release comes one frame after its touch: down on frames 0 and 2, up on 1 and 3.
            // The two releases are thus two frames apart, soon enough for a double tap.
            if (c.tap && (i == 1 || (c.dash && i == 3))) Touch(TouchPhase::Ended, *c.tap);
            game.Frame();
            ASSERT_EQ(PlayerPos(), walk[i].position) << "frame " << i;
            // Reach is compared on every frame because it changes with the figure's place near the
            // table.
            ASSERT_EQ(gm().GetRange(), walk[i].reach) << "frame " << i;
            ASSERT_EQ(gm().dashing, walk[i].dashing) << "frame " << i;
            // Collected over the whole walk, as a dash may be over before the last frame.
            dashed = dashed || gm().dashing;
        }
        // The cases do what they are named for.
        EXPECT_EQ(dashed, c.dash);
        // StandingStyle asks for a dash too: the dashing flag has to come on while the figure
        // stays where it is.
        if (c.style == 2) EXPECT_EQ(PlayerPos(), c.figure);
        else EXPECT_NE(PlayerPos(), c.figure);
        // A tap at y 1 or beyond is ignored, so in FarHalfTapIsIgnored, tapped at y 2, the target
        // must still be {-1, -4}.
        if (c.tap && c.tap->y >= 1.0f) {
            EXPECT_EQ(gm().playerTarget, c.target);
        }
    }
}

struct ReachCase { float stat; bool inRun; Vec2 figure; float reach; };

TEST(PlayRulesReach, ShrinksTowardTheNearEdgesMiddleToItsFloor) {
    // With stat 10 the full reach is 1.4; in a run it falls to 1.05, three quarters, at y -2.325
    // and to 0.7, half, at y -1.2. With stat 0, half of 0.4 would be 0.2, but the floor holds it
    // at 0.35. The floor also holds outside a run, as stat -20 shows.
    const ReachCase cases[] = {
        {0.0f, true, {0.0f, -4.0f}, 0.4f},   {0.0f, true, {0.0f, -1.2f}, 0.35f},
        {10.0f, true, {0.0f, -4.0f}, 1.4f},  {10.0f, true, {0.0f, -1.2f}, 0.7f},
        {10.0f, true, {0.0f, -2.325f}, 1.05f}, {10.0f, false, {0.0f, -1.2f}, 1.4f},
        {-20.0f, false, {0.0f, -4.0f}, 0.35f},
    };
    for (const ReachCase& c : cases)
        EXPECT_FLOAT_EQ(playrules::Reach(c.stat, c.inRun, c.figure), c.reach) << c.stat << " at " << c.figure.y;
}

// The planner follows many walks at once beside the foreseen flight; each must meet the ball where
// the same walk, frame by frame, does: first in reach (by more than 0.01), for how long, how deep.
struct MeetFigure { const char* name; Vec2 figure; float agility; float reachStat; bool superAgility; int style; };

TEST_F(PlayRules, ThePlannersMeetingsAreTheFrameByFrameWalksOwn) {
    const MeetFigure figures[] = {
        {"Ready", {0.0f, -3.4f}, 0.0f, 0.0f, false, 1},
        {"FarCornerLongReach", {3.5f, -7.0f}, 4.0f, 10.0f, false, 1},
        {"NearTheNetSuperAgile", {-1.0f, -1.8f}, 1.0f, 3.0f, true, 1},
        {"EvenStyle", {2.0f, -5.0f}, 0.0f, 2.0f, false, 0},
        {"Standing", {0.3f, -4.0f}, 0.0f, 6.0f, false, 2},
    };
    int met = 0, missed = 0;
    for (const MeetFigure& c : figures) {
        SCOPED_TRACE(c.name);
        Launch();
        Serve();
        ASSERT_TRUE(UntilOpponentReturns());
        // The figure is its own target, so the plan without a tap means standing still.
        PlaceFigure(c.figure, c.figure, c.agility, c.reachStat, c.superAgility, c.style);

        const std::vector<Vec2> path = game::PredictFlight(game, 240);
        ASSERT_GT(path.size(), 40u);
        // Staying, and taps on the ball's way, past it, beside it, on the far half; each also doubled.
        std::vector<game::WalkPlan> plans{{std::nullopt, false}};
        // Every ninth point from the tenth frame on gives four offsets, each single and doubled. A
        // path of 41 points uses i = 10, 19, 28 and 37, so 32 plans and the staying one.
        for (size_t i = 10; i + 1 < path.size(); i += 9)
            for (Vec2 offset : {Vec2{0.0f, 0.0f}, Vec2{0.8f, -0.6f}, Vec2{-2.5f, 0.0f}, Vec2{0.0f, 4.0f}})
                for (bool dash : {false, true}) plans.push_back({path[i] + offset, dash});
        const std::vector<game::Meeting> meetings = game::PredictMeetings(game, plans, 240);
        // Meetings are matched to plans by index below, so the sizes must agree first.
        ASSERT_EQ(meetings.size(), plans.size());

        const float ballRadius = host::Physics::WorldRadius(*gm().playfieldView.ballCollider);
        for (size_t n = 0; n < plans.size(); ++n) {
            SCOPED_TRACE(n);
            // As long as the path, so that walk[i] and path[i] belong to the same frame.
            const std::vector<game::FigureFrame> walk = game::PredictWalk(game, plans[n].tap, plans[n].dash, static_cast<int>(path.size()));
            game::Meeting expect;
            for (size_t i = 0; i < path.size(); ++i) {
                // The space between the rim of the figure's reach and the ball's; negative when
                // they overlap. A distance of 1.0 with reach 0.8 and ball radius 0.3 gives -0.1.
                const float gap = host::Distance(walk[i].position, path[i]) - walk[i].reach - ballRadius;
                if (gap <= -0.01f) {
                    if (expect.first < 0) {
                        expect.first = static_cast<int>(i);
                        expect.at = walk[i].position;
                    }
                    ++expect.window;
                    expect.deepest = std::min(expect.deepest, gap);
                    // The window stops counting at 6, so deepest covers no more than the first six
                    // frames in reach.
                    if (expect.window >= 6) break;
                } else if (expect.first >= 0) {
                    // Only the first unbroken stretch counts; a later return into reach is not
                    // part of this meeting.
                    break;
                }
            }
            const game::Meeting& got = meetings[n];
            ASSERT_EQ(got.first, expect.first);
            // Without a meeting there is no window, depth or place to compare.
            if (expect.first < 0) {
                ++missed;
                continue;
            }
            ++met;
            EXPECT_EQ(got.window, expect.window);
            EXPECT_EQ(got.deepest, expect.deepest);
            EXPECT_EQ(got.at, expect.at);
        }
    }
    // The table has walks of both kinds.
    EXPECT_GT(met, 20);
    // Guards the table itself: if nearly all plans met or nearly all missed, one side of the
    // comparison would go almost untested.
    EXPECT_GT(missed, 20);
}
