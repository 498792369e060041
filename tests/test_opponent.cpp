// The opponent's walk, swing and facing; the robot at the hundredth point.
#include "PlayFixture.h"
#include "collection/CollectionManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using host::Vec2;

// Steps play frame by frame and checks where the opponent walks, which pose it takes and when the
// robot replaces it. The tests set the target or the score in the shared rally state, let frames
// pass and read the playfield's objects and animators. Serving, returning and waiting come from
// the play fixture, and a run has to be started or served before the opponent can be watched. The
// parameterised fixtures repeat a scenario over speeds, scores or ways to begin the next run.
class Opponent : public PlayFixture {};

struct WalkCase {
    bool robot;
    float speed;
};

class OpponentWalk : public PlayFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(OpponentWalk, ClosesAFractionOfTheWayToHalfAUnitBehindItsMeetingPoint) {
    StartRun();
    if (GetParam().robot) gm().SpawnRobotEnemy();
    rally::state.enemyTarget = {-2.0f, 4.0f};
    const Vec2 before = gm().playfieldView.enemyObject->localPosition;
    game.Frame();
    // The goal lies 0.5 above the target in y, so a target at y 4.0 sends the opponent to 4.5.
    const Vec2 goal{-2.0f, 4.5f};
    EXPECT_EQ(gm().modifierEnemyTarget, goal);
    // A 1/60 s frame covers speed/60 of the way that is left: about 4 % for the opponent at 2.5
    // and 8 % for the robot at 5.
    const Vec2 expected = before + (goal - before) * (GetParam().speed / 60.0f);
    EXPECT_NEAR(gm().playfieldView.enemyObject->localPosition.x, expected.x, 1e-5f);
    EXPECT_NEAR(gm().playfieldView.enemyObject->localPosition.y, expected.y, 1e-5f);
    // It never overshoots: far frames still land on the goal at most.
    game.Frame(30.0f);
    // Unlimited, the fraction for a frame of 30 s would be 2.5 x 30 = 75. It has to be capped at
    // 1, which gives the goal exactly and allows an exact comparison.
    EXPECT_EQ(gm().playfieldView.enemyObject->localPosition, goal);
}

INSTANTIATE_TEST_SUITE_P(BySpeed, OpponentWalk,
                         ::testing::Values(WalkCase{false, 2.5f}, WalkCase{true, 5.0f}),
                         [](const auto& info) { return info.param.robot ? "Robot" : "Opponent"; });

TEST_F(Opponent, WalksIdlesFacesItsTargetAndSwingsAtTheComingBall) {
    StartRun();
    host::Animator& body = *gm().playfieldView.enemyAnimator->animator;
    Frames(5);
    EXPECT_EQ(body.state, 0);  // at its spot

    // A target to the left shows the walking pose unmirrored; one to the right flips the x scale
    // to -1.
    rally::state.enemyTarget = {-3.0f, 3.0f};
    game.Frame();
    EXPECT_EQ(body.state, 1);
    EXPECT_EQ(gm().playfieldView.enemyObject->localScale, (Vec2{1.0f, 1.0f}));
    rally::state.enemyTarget = {3.0f, 3.0f};
    game.Frame();
    EXPECT_EQ(gm().playfieldView.enemyObject->localScale, (Vec2{-1.0f, 1.0f}));
    rally::state.enemyTarget = {1.0f, 3.0f};
    // Lets the opponent settle at its spot, so that the swing below depends on the ball's approach
    // and not on a walk still under way.
    Seconds(3.0f);

    ServeSwipe();
    bool swung = false;
    // The bound ends the test if the ball never comes back; the check after the loop then reports
    // it.
    for (int i = 0; i < 2000 && !rally::state.playersTurn; ++i) {
        // The pose is chosen before the ball moves in the frame.
        const Vec2 ballBefore = BallPos();
        game.Frame();
        const float d = Distance(ballBefore, gm().playfieldView.enemyObject->localPosition);
        // Checked in both directions on every frame: swinging when closer than 3 units, and not
        // swinging otherwise.
        EXPECT_EQ(body.state == 2, d < 3.0f) << "ball " << d << " away";
        swung = swung || body.state == 2;
    }
    EXPECT_TRUE(rally::state.playersTurn);
    EXPECT_TRUE(swung);
}

class RobotArrival : public PlayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RobotArrival, ComesAtTheHundredthPointExactly) {
    Serve(GetParam());
    // The parameter is the score before the point, so only 99 leads to 100. Starting from 100 or
    // 150 shows that a score beyond the mark does not bring the robot.
    const bool robot = rally::state.score == 100;
    EXPECT_EQ(rally::state.robotActive, robot);
    EXPECT_EQ(gm().playfieldView.enemyAnimator->ActiveInHierarchy(), !robot);
    EXPECT_EQ(gm().playfieldView.robotAnimator->ActiveInHierarchy(), robot);
    EXPECT_EQ(sound.Count("robotSpawnSound"), robot ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(ScoreBefore, RobotArrival, ::testing::Values(98, 99, 100, 150));

TEST_F(Opponent, TheRobotComesOnceAndHitsInsteadOfTheHands) {
    Serve(99);
    ASSERT_TRUE(rally::state.robotActive);
    // Read after the robot has arrived, so any later hit by the hands would raise the count.
    const int handHits = gm().playfieldView.enemyHandsAnimator->animator->TriggerCount("Hit");
    ASSERT_TRUE(UntilOpponentReturns());
    EXPECT_EQ(gm().playfieldView.robotAnimator->animator->state, 1);
    EXPECT_EQ(gm().playfieldView.enemyHandsAnimator->animator->TriggerCount("Hit"), handHits);
    EXPECT_EQ(sound.Count("roboHitSound"), 1);

    ReturnStraight();
    EXPECT_EQ(rally::state.score, 101);
    EXPECT_EQ(sound.Count("robotSpawnSound"), 1);
    ASSERT_TRUE(UntilOpponentReturns());
    EXPECT_EQ(gm().playfieldView.robotAnimator->animator->state, 0);  // toggles at each hit
}

struct NextRunCase {
    const char* how;
    bool robotStays;
};

class RobotNextRun : public PlayFixture, public ::testing::WithParamInterface<NextRunCase> {};

TEST_P(RobotNextRun, OnlyAContinueKeepsTheRobot) {
    Serve(99);
    ASSERT_TRUE(rally::state.robotActive);
    gm().EndGame("Bounds");
    // Time for the ended run to play out before the next one is asked for.
    Seconds(3.0f);
    const std::string how = GetParam().how;
    if (how == "Continue") gm().ContinueGame();
    else if (how == "Retry") gm().RetryGame();
    else gm().StartGame("Menu");
    EXPECT_EQ(rally::state.robotActive, GetParam().robotStays);
    EXPECT_EQ(gm().playfieldView.robotAnimator->ActiveInHierarchy(), GetParam().robotStays);
    EXPECT_EQ(gm().playfieldView.enemyAnimator->ActiveInHierarchy(), !GetParam().robotStays);
}

INSTANTIATE_TEST_SUITE_P(Runs, RobotNextRun,
                         ::testing::Values(NextRunCase{"Continue", true}, NextRunCase{"Retry", false},
                                           NextRunCase{"Menu", false}),
                         [](const auto& info) { return std::string(info.param.how); });

// The demo build's showcase, run after each point: the next racket, ball, character and map in turn,
// and a list walked to its end starts over.
TEST_F(Opponent, ADemoBuildsPointsWalkTheCatalogueKindByKind) {
    rally::state.buildType = "Demo";
    // The order of this list is the order of the showcase: racket, ball, character, map.
    const std::string* keys[] = {&DataManager::selectedRacketPref, &DataManager::selectedBallPref,
                                 &DataManager::selectedCharacterPref, &DataManager::selectedMapsPref};
    for (int point = 0; point < 4; ++point) {
        gm().DemoChange();
        // After point 1, for example, racket and ball stand at 1 while character and map are still
        // at 0.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(prefs.GetInt(*keys[k]), k <= point ? 1 : 0) << "point " << point;
    }
    EXPECT_EQ(CollectionManager::state.currentRacket, 1) << "the world wears the showcased racket";
    // The fifth change starts the round again with the rackets, moving on from 1 to 2.
    gm().DemoChange();
    EXPECT_EQ(prefs.GetInt(DataManager::selectedRacketPref), 2);

    gm().nextChange = 3;  // the maps, from their last one
    // Placed on the last map, the next step has to wrap to 0 instead of selecting an index past
    // the end of the list.
    gm().nextMap = static_cast<int>(game.Collection().catalogue.maps.size()) - 1;
    gm().DemoChange();
    EXPECT_EQ(prefs.GetInt(DataManager::selectedMapsPref), 0);
    // The kind wraps as well: after the maps the rackets are next.
    EXPECT_EQ(gm().nextChange, 0);
}
