// Shot power, the opponent's returns and the difficulty ramp.
#include "GameFixture.h"

using host::Vec2;

// Tests here set the ball and the global rally::state by hand, then call LaunchBall directly.
// StageBall leaves ballInPlay alone, so a test that wants a shot to happen calls StartRun first.
class Shots : public GameFixture {
protected:
    // The ball at rest at p, the player's turn, serve done.
    void StageBall(Vec2 p) {
        ball().ballObject->SetActive(true);
        ball().ballObject->localPosition = p;
        ball().speed = 0.0f;
        ball().movingDirection = {};
        rally::state.playersTurn = true;
        rally::state.gameOpeningInProgress = false;
    }
    // Reads the speed straight after the launch, with no frame run in between, so no slowing in
    // flight is mixed into it.
    float PlayerShotSpeed(float swipeLength) {
        StageBall(PlayerPos());
        ball().LaunchBall({0.2f, 1.0f}, swipeLength, true);
        return ball().speed;
    }
};

struct StepCase { int score; float step; };

TEST(Difficulty, StepFollowsTheScoreBands) {
    // Both edges of each ten-point band are listed. The step drops by 0.002 per band, from 0.025
    // down to 0.015 at 50, and 400 checks that it stays there.
    const StepCase cases[] = {{0, 0.025f},  {9, 0.025f},  {10, 0.023f}, {19, 0.023f}, {20, 0.021f},
                              {29, 0.021f}, {30, 0.019f}, {39, 0.019f}, {40, 0.017f}, {49, 0.017f},
                              {50, 0.015f}, {400, 0.015f}};
    rally::state.buildType = "Production";
    for (const StepCase& c : cases) EXPECT_FLOAT_EQ(BallScript::DifficultyStep(c.score), c.step) << c.score;
    // Score 12 gives 0.023 in Production, and Demo expects five times that. buildType is global,
    // so it is put back afterwards for the tests that follow.
    rally::state.buildType = "Demo";
    EXPECT_FLOAT_EQ(BallScript::DifficultyStep(12), 0.115f);
    rally::state.buildType = "Production";
}

TEST_F(Shots, FirstReturnIsLiftedToTheSpeedFloor) {
    StartRun();
    ServeSwipe();
    // Gives up after 1200 frames, 20 seconds at 60 a second, so a return that never comes fails at
    // the assertion below instead of hanging.
    for (int i = 0; i < 1200 && !rally::state.playersTurn; ++i) game.Frame();
    ASSERT_TRUE(rally::state.playersTurn);
    // One step of the lowest score band on top of 1: 1 + 0.025.
    EXPECT_FLOAT_EQ(ball().scoreDifficultyMultiplier, 1.025f);
    // 10 x c(0.45) x 1.025 x a x b stays below 5.
    EXPECT_NEAR(ball().speed, 5.0f, 5.0f / 60.0f);
}

TEST_F(Shots, SwipeLengthIsFlooredAtFourAndScaledByStrength) {
    StartRun();
    // Speed is the swipe, raised to at least 4, times a strength factor: 0.5 at strength 0, 2 at
    // 10 and 0.2 at -10. So a swipe of 2.5 gives 4 x 0.5 = 2, the same as a swipe of 4.
    const struct { float strength, swipe, speed; } cases[] = {
        {0.0f, 2.5f, 2.0f}, {0.0f, 4.0f, 2.0f}, {0.0f, 6.0f, 3.0f},
        {10.0f, 4.0f, 8.0f},
        {-10.0f, 4.0f, 0.8f},  // the factor never falls below 0.2
    };
    for (const auto& c : cases) {
        rally::state.totalStrStat = c.strength;
        EXPECT_FLOAT_EQ(PlayerShotSpeed(c.swipe), c.speed) << "strength " << c.strength << ", swipe " << c.swipe;
    }
}

TEST_F(Shots, DashWindowAndSuperStrengthEachDouble) {
    StartRun();
    // The plain shot is 2, as in the last row; the dash makes it 4, and super strength on top
    // makes it 8. fireSounds is a running total, so the rows depend on their order: the doubly
    // boosted shot adds one sound and the plain one none.
    const struct { float superStrength, sinceDash, speed; int fireSounds; } cases[] = {
        {0.0f, 0.4f, 4.0f, 1},
        {3.0f, 0.4f, 8.0f, 2},
        {0.0f, 0.43f, 2.0f, 2},  // just outside the window
    };
    for (const auto& c : cases) {
        rally::state.superStrTimer = c.superStrength;
        rally::state.timeSinceDashing = c.sinceDash;
        EXPECT_FLOAT_EQ(PlayerShotSpeed(4.0f), c.speed) << "super strength " << c.superStrength << ", " << c.sinceDash << " s since the dash";
        EXPECT_EQ(sound.Count("fireBallSound"), c.fireSounds) << c.superStrength << " " << c.sinceDash;
    }
}

TEST_F(Shots, GoodShotSetsTheMeetingPointAndAnAimInsideThePlayersHalf) {
    StartRun();
    // The aim spreads over a part of the table's width that grows with the score.
    const struct { int score; float widthPart; } cases[] = {{0, 0.3f}, {3, 0.6f}, {7, 1.0f}, {12, 1.0f}};
    for (const auto& c : cases) {
        const int score = c.score;
        rally::state.score = score;
        StageBall({-0.5f, -3.0f});
        ball().LaunchBall({0.1f, 1.0f}, 5.0f, true);
        // A player's launch raises the score by one, so this also proves the shot was accepted
        // before its aim is checked.
        ASSERT_EQ(rally::state.score, score + 1);
        // The meeting point lies on the opponent's hitting line.
        EXPECT_NEAR(rally::state.enemyTarget.y, ball().enemyHitY, 0.02f);
        // Half of the part lies on either side of x = 0: at score 3 the aim may reach 0.3 of the
        // table width each way.
        EXPECT_LE(std::fabs(ball().nextEnemyHit.x), rally::state.tableWidth * c.widthPart * 0.5f) << score;
        EXPECT_GE(ball().nextEnemyHit.y, -1.5f);
        EXPECT_LE(ball().nextEnemyHit.y, 0.0f);
    }
}

TEST_F(Shots, OpponentsLineMovesTowardTheNetWithFatigue) {
    StartRun();
    struct { float fatigue; int score; float lo, hi; } cases[] = {
        {0.0f, 0, 3.0f, 5.0f}, {0.25f, 0, 1.6f, 3.0f}, {0.5f, 0, 1.6f, 3.0f}, {0.0f, 100, 1.6f, 5.0f}};
    for (const auto& c : cases) {
        // Only a range is required of the line, so one launch could land inside it by luck; each
        // row is repeated 20 times.
        for (int k = 0; k < 20; ++k) {
            rally::state.fatiguePercentage = c.fatigue;
            rally::state.score = c.score;
            ball().ballObject->SetActive(true);
            ball().ballObject->localPosition = {0.0f, 4.0f};
            rally::state.playersTurn = false;
            ball().LaunchBall(Vec2{0.0f, -0.7f} - Vec2{0.0f, 4.0f}, 5.0f, false);
            EXPECT_GE(ball().enemyHitY, c.lo) << c.fatigue << " " << c.score;
            EXPECT_LE(ball().enemyHitY, c.hi) << c.fatigue << " " << c.score;
            EXPECT_FLOAT_EQ(ball().enemyPositionHelper->localPosition.y, ball().enemyHitY);
        }
    }
}

TEST_F(Shots, NothingLaunchesWhileTheBallIsOutOfPlay) {
    // Without StartRun the ball is not in play. StageBall zeroes the speed, so a refused launch
    // shows as speed and score both still 0.
    StageBall({0.0f, -3.0f});
    ASSERT_FALSE(rally::state.ballInPlay);
    ball().LaunchBall({0.0f, 1.0f}, 5.0f, true);
    EXPECT_EQ(rally::state.score, 0);
    EXPECT_FLOAT_EQ(ball().speed, 0.0f);
}

TEST_F(Shots, HeightFallsToTheContactPointAndRisesAfterIt) {
    ball().goalHeight = 0.5f;
    ball().hittingHeight = 2.0f;
    ball().originalDistanceToCurrentContact = 4.0f;
    // The argument is the distance to the contact point. Halfway, at 2 of 4, the height is 0.5 +
    // 0.5 x (2 - 0.5) = 1.25.
    EXPECT_FLOAT_EQ(ball().HeightAt(4.0f), 2.0f);
    EXPECT_FLOAT_EQ(ball().HeightAt(2.0f), 1.25f);
    EXPECT_FLOAT_EQ(ball().HeightAt(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(ball().HeightAt(8.0f), 2.0f);  // capped on the far side
    ball().originalDistanceToCurrentContact = 0.0f;
    EXPECT_FLOAT_EQ(ball().HeightAt(0.0f), 0.0f);  // a flight of zero length
}

TEST_F(Shots, FastShotSlowsTowardTwoAndSlowBallWinsOverFastBall) {
    StartRun();
    StageBall({0.0f, -3.0f});
    ball().LaunchBall({0.0f, 1.0f}, 6.0f, true);
    ball().enemyHitY = 1000.0f;  // nobody returns it during the test
    // Set after the launch, so the slowing is measured from a known speed: 12 loses 0.5 in one
    // second.
    ball().speed = 12.0f;
    Seconds(1.0f);
    EXPECT_NEAR(ball().speed, 11.5f, 1e-3f);
    // Already under 2, so the slowing must leave it exactly as it is.
    ball().speed = 1.8f;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(ball().speed, 1.8f);

    // With both timers running, only the slow factor may count: one frame moves the ball 0.66 x
    // 1.8 / 60 = 0.0198.
    rally::state.superBallSpeedTimer = rally::state.superBallSlowTimer = 5.0f;
    const Vec2 before = BallPos();
    game.Frame();
    EXPECT_NEAR(Distance(before, BallPos()), 0.66f * 1.8f / 60.0f, 1e-5f);
}
