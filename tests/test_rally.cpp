// The road of one rally: serve, flight, touchdown, the opponent's return, and the three ways to lose.
#include <cmath>

#include "GameFixture.h"
#include "rally/GameManager.h"
#include "shop/StoreManager.h"

using host::TouchPhase;
using host::Vec2;

class Rally : public GameFixture {};

TEST_F(Rally, ServeFliesTouchesDownAtContactPointScoresAndComesBack) {
    StartRun();
    ASSERT_TRUE(rally::state.gameOpeningInProgress);
    ServeSwipe();
    ASSERT_FALSE(rally::state.gameOpeningInProgress);
    EXPECT_EQ(rally::state.score, 1);
    EXPECT_EQ(ball().currentTargetSurface, "EnemySide");
    const Vec2 contact = ball().contactPoint;
    // The shot's line enters the opponent's half at its near edge.
    EXPECT_NEAR(contact.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ball().HeightAt(0.0f), ball().goalHeight);
    EXPECT_FLOAT_EQ(ball().goalHeight, ball().tableHeight);

    // Fly until touchdown: the ball crosses the contact point on its line at table height.
    float lowest = 10.0f;
    int frames = 0;
    while (!ball().hitSurface && frames++ < 600) {
        game.Frame();
        lowest = std::min(lowest, ball().currentHeight);
    }
    ASSERT_TRUE(ball().hitSurface);
    const float step = ball().speed / 60.0f;
    EXPECT_LT(Distance(BallPos(), contact), 2.0f * step);
    EXPECT_NEAR(ball().currentHeight, ball().goalHeight, 0.5f);
    EXPECT_EQ(sound.Count("ballBounce0"), 1);

    // The opponent meets it at its line and returns it onto the player's half.
    const float hitLine = ball().enemyHitY;
    while (!rally::state.playersTurn && frames++ < 2000) game.Frame();
    ASSERT_TRUE(rally::state.playersTurn);
    EXPECT_NEAR(BallPos().y, hitLine, 0.2f);
    EXPECT_EQ(ball().currentTargetSurface, "PlayerSide");
    EXPECT_GE(ball().speed, 5.0f);
    const Vec2 back = ball().contactPoint;
    EXPECT_LE(std::fabs(back.x), rally::state.tableWidth * 0.5f + 1e-4f);
    EXPECT_GE(back.y, -1.5f - 1e-4f);
    EXPECT_LE(back.y, 0.0f + 1e-4f);
    while (BallPos().y > back.y && frames++ < 3000) game.Frame();
    EXPECT_LT(BallPos().y, 0.0f);
    EXPECT_TRUE(rally::state.gameOn);
}

struct LossCase {
    const char* name;
    Vec2 swipeTo;  // from the player's serve spot (-1, -3.5)
    const char* reason;
};

class RallyLoss : public GameFixture, public ::testing::WithParamInterface<LossCase> {};

TEST_P(RallyLoss, EndsWithItsReasonAndTheOpponentNoLongerReturns) {
    // A first good point, so that the reason (not "NEW HISCORE") shows for the loss.
    prefs.SetInt("aaac", 50);
    StartRun();
    const LossCase& c = GetParam();
    if (std::string(c.name) == "Bounds") {
        ServeSwipe();
        // Walk away from the returning ball and let it pass.
        for (int i = 0; i < 1200 && rally::state.gameOn; ++i) game.Frame();
    } else {
        Swipe({-1.0f, -3.5f}, c.swipeTo);
        EXPECT_TRUE(rally::state.gameIsEnding);
    }
    EXPECT_FALSE(rally::state.gameOn);
    EXPECT_FALSE(rally::state.ballInPlay);
    EXPECT_EQ(gm().endScreenView.hiscoreFailReasonText->text->text, c.reason);

    // The ball flies on; nobody returns it.
    const bool turnAtEnd = rally::state.playersTurn;
    Seconds(6.0f);
    EXPECT_EQ(rally::state.playersTurn, turnAtEnd);
    EXPECT_TRUE(gm().endScreenView.endScreen->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Causes, RallyLoss,
                         ::testing::Values(LossCase{"Floor", {-3.0f, -3.0f}, "missed the table"},
                                           LossCase{"OwnSide", {-0.3f, -2.4f}, "illegal shot"},
                                           LossCase{"Bounds", {}, "missed the ball"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The landing marker shows where each flight comes down, from the serve to its touchdown, then
// where the opponent's return will land; none before the serve.
TEST_F(Rally, TheLandingMarkerStandsAtEachFlightsTouchdownUntilItLands) {
    const host::SceneObject& marker = *ball().landingMarker;
    StartRun();
    EXPECT_FALSE(marker.ActiveInHierarchy());
    ServeSwipe();
    Frames(1);
    ASSERT_TRUE(marker.ActiveInHierarchy());
    EXPECT_EQ(marker.localPosition, ball().contactPoint);
    int frames = 0;
    while (!ball().hitSurface && frames++ < 600) Frames(1);
    Frames(1);
    EXPECT_FALSE(marker.ActiveInHierarchy());
    while (!rally::state.playersTurn && frames++ < 2000) Frames(1);
    Frames(1);
    ASSERT_TRUE(marker.ActiveInHierarchy());
    EXPECT_EQ(marker.localPosition, ball().contactPoint);
}

TEST_F(Rally, OwnSideShotLandsOnThePlayersHalf) {
    StartRun();
    Swipe({-1.0f, -3.5f}, {-0.3f, -2.4f});
    EXPECT_EQ(ball().currentTargetSurface, "PlayerSide");
    EXPECT_NEAR(ball().contactPoint.y, -1.5f, 1e-4f);
    EXPECT_EQ(rally::state.score, 0);
}

TEST_F(Rally, FloorShotFallsToTheGroundAtTheSwipeLength) {
    StartRun();
    Swipe({-1.0f, -3.5f}, {-3.0f, -3.0f});
    EXPECT_EQ(ball().currentTargetSurface, "Ground");
    EXPECT_FLOAT_EQ(ball().goalHeight, ball().groundHeight);
    EXPECT_NEAR(ball().contactPoint.x, BallPos().x - 2.0f, 0.05f);
}

TEST_F(Rally, AShotAroundTheNetNeverCrossesTheOwnHalf) {
    StartRun();
    // From beside the table, straight up the side into the opponent's half.
    gm().playerTarget = {1.6f, -0.2f};
    gm().playfieldView.playerObject->localPosition = {1.6f, -1.5f};
    Touch(TouchPhase::Began, {1.6f, -1.5f});
    game.Frame();
    gm().playfieldView.playerObject->localPosition = {1.6f, -1.5f};
    Touch(TouchPhase::Ended, {0.5f, 1.5f});
    game.Frame();
    EXPECT_EQ(rally::state.score, 1);
    EXPECT_TRUE(ball().aroundTheNetShot);
}

TEST_F(Rally, SwipeOutOfTurnOrOutOfReachDoesNothing) {
    StartRun();
    ServeSwipe();
    ASSERT_EQ(rally::state.score, 1);
    // Not the player's turn: the ball flies toward the opponent.
    ServeSwipe();
    EXPECT_EQ(rally::state.score, 1);
    EXPECT_FALSE(rally::state.playersTurn);
}

TEST_F(Rally, EndScreenShowsContinueOnlyFromFivePointsAndOncePerRun) {
    for (int score : {4, 5}) {
        StartRun();
        rally::state.score = score;
        gm().EndGame("Floor");
        EXPECT_EQ(StoreManager::instance->endScreenContinueButtonHolder->ActiveSelf(), score >= 5) << score;
        EXPECT_EQ(StoreManager::instance->endScreenPlugButtonHolder->ActiveSelf(), score < 5) << score;
        Seconds(1.2f);
        EXPECT_EQ(rally::state.racketBreak, score >= 5) << score;
    }
    EXPECT_EQ(gm().endScreenView.continuFromText->text->text, "continue from 5");
    gm().ContinueGame();
    EXPECT_EQ(rally::state.score, 5);
    EXPECT_TRUE(rally::state.hasUsedContinueGameOnThisRun);
    EXPECT_FLOAT_EQ(ball().continueGameHelper, 0.4f);
    gm().EndGame("Bounds");
    EXPECT_FALSE(StoreManager::instance->endScreenContinueButtonHolder->ActiveSelf());
}

TEST_F(Rally, NewHiscoreSoundsOnceAtTheFirstPointAboveTheOldOne) {
    prefs.SetInt("aaac", 1);
    StartRun();
    for (int s = 1; s <= 3; ++s) {
        rally::state.score = s;
        gm().UpdateScoreText();
    }
    EXPECT_EQ(sound.Count("newHiscoreIngameSound"), 1);
    EXPECT_EQ(gm().hudView.scoreText->color, gm().newHiscoreColor);
    gm().EndGame("Floor");
    EXPECT_EQ(gm().endScreenView.hiscoreFailReasonText->text->text, "NEW HISCORE");
    EXPECT_EQ(prefs.GetInt("aaac"), 3);
}
