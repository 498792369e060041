// Pop-up messages, the hint after the serve, and the safety net.
#include <cmath>

#include "PlayFixture.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using host::Vec2;

class Messages : public PlayFixture {
protected:
    // Going by the tests below, 1 means the pop-up is showing and 0 that it is away.
    int PopUpState() { return gm().hudView.popUpAnimator->animator->state; }
};

TEST_F(Messages, ASecondPopUpReplacesTheFirstAndStaysItsWholeTime) {
    gm().ShowPopUpMessage("ad is on cooldown", 2.5f);
    EXPECT_EQ(PopUpState(), 1);
    Seconds(1.0f);
    // Comes while the first still has 1.5 s to go. If that first timer were left running, it would
    // hide this message after 1.5 s.
    gm().ShowPopUpMessage("already at full lives", 2.5f);
    EXPECT_EQ(gm().hudView.popUpMessageText->text->text, "already at full lives");
    Seconds(2.4f);  // 3.4 s after the first
    EXPECT_EQ(PopUpState(), 1);
    // Now 2.55 s after the second message, just past its own 2.5 s.
    Seconds(0.15f);
    EXPECT_EQ(PopUpState(), 0);
}

TEST_F(Messages, APopUpShowsOverTheMenuToo) {
    ASSERT_TRUE(gm().menuView.menuScreen->ActiveInHierarchy());
    gm().ShowPopUpMessage("purchases restored", 3.5f);
    EXPECT_TRUE(gm().hudView.popUpAnimator->ActiveInHierarchy());
    Seconds(3.4f);
    EXPECT_EQ(PopUpState(), 1);
    Seconds(0.15f);
    EXPECT_EQ(PopUpState(), 0);
}

TEST_F(Messages, TheHoldGuideFadesOneAndAHalfSecondsAfterTheServe) {
    // Set before the run starts, since the start of the run decides which hint opens with it.
    gm().nextGameIsFirstGame = true;
    StartRun();
    ASSERT_TRUE(gm().hudView.holdGuideAnimator->ActiveInHierarchy());
    ServeSwipe();
    // The serve starts the delay, not the beginning of the run, so a player may take any time
    // before serving.
    EXPECT_TRUE(host().sequencer.IsRunning("DisableHintAfterDelay"));
    Seconds(1.4f);
    EXPECT_EQ(gm().hudView.holdGuideAnimator->animator->state, 0);
    Seconds(0.15f);
    // For this animator 1 is the fade; at 1.55 s the delay of 1.5 s has just passed.
    EXPECT_EQ(gm().hudView.holdGuideAnimator->animator->state, 1);
    EXPECT_FALSE(gm().hudView.ingameHintAnimator->ActiveInHierarchy());  // hidden ones are left alone
    EXPECT_EQ(gm().hudView.ingameHintAnimator->animator->state, 0);
}

TEST_F(Messages, NoHintNoFade) {
    rally::state.playerLevel = 15;  // from here on a run opens without a tip
    StartRun();
    ServeSwipe();
    // With no hint on screen the serve does not even start the delayed sequence.
    EXPECT_FALSE(host().sequencer.IsRunning("DisableHintAfterDelay"));
}

TEST_F(Messages, DisableAfterHidesItsObjectHalfASecondLater) {
    host::SceneObject* marker = gm().playfieldView.moveEffectHolder;
    // DisableAfter only makes the sequence; it has to be handed to the sequencer to run.
    host().sequencer.Start("DisableAfter", gm().DisableAfter(marker));
    Seconds(0.45f);
    EXPECT_TRUE(marker->ActiveSelf());
    Seconds(0.1f);
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(Messages, SafetyNetAnimationsByName) {
    host::Animator& net = *gm().playfieldView.safetyNetAnimator->animator;
    // The order of the rows counts, as they share one animator. Names it does not know leave the
    // state alone: "Wobble" stays at the 2 set by "Bounce", and the empty name at the 0 set by
    // "Hide".
    const std::pair<const char*, int> cases[] = {{"Show", 1}, {"Bounce", 2}, {"Wobble", 2}, {"Hide", 0}, {"", 0}};
    for (const auto& [type, state] : cases) {
        gm().HandleSafetyNetAnimations(type);
        EXPECT_EQ(net.state, state) << type;
    }
}

// Whether the net is armed and whether it is seen are kept apart, because a tutorial run has it
// armed but not shown.
struct ArmCase {
    const char* name;
    float timer;
    bool bought;
    const char* type;
    bool armed;
    int netState;
};

class SafetyNetArming : public PlayFixture, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(SafetyNetArming, ANewRunArmsTheNetByTimerOrPurchase) {
    const ArmCase& c = GetParam();
    // Left armed by an earlier run that never lost a ball.
    rally::state.safetyNetActive = true;
    // Both the flag and the picture start in the armed state, so the unarmed row passes only if
    // the new run clears them.
    gm().HandleSafetyNetAnimations("Show");
    rally::state.safetyNetTimer = c.timer;
    if (c.bought) prefs.SetInt(DataManager::hasPurchasedSafetyNet, 1);
    gm().StartGame(c.type);
    EXPECT_EQ(rally::state.safetyNetActive, c.armed);
    EXPECT_EQ(gm().playfieldView.safetyNetAnimator->animator->state, c.netState);
}

// Time left or a purchase is enough on its own: the bought row has a timer of 0.
INSTANTIATE_TEST_SUITE_P(Cases, SafetyNetArming,
                         ::testing::Values(ArmCase{"Unarmed", 0.0f, false, "Menu", false, 0},
                                           ArmCase{"Timed", 30.0f, false, "Menu", true, 1},
                                           ArmCase{"Bought", 0.0f, true, "Retry", true, 1},
                                           ArmCase{"TutorialArmedButHidden", 30.0f, false, "Tutorial", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Messages, AContinueKeepsTheNetAsItWas) {
    rally::state.safetyNetTimer = 30.0f;
    StartRun();
    ASSERT_TRUE(rally::state.safetyNetActive);
    rally::state.score = 7;
    gm().EndGame("Bounds");
    rally::state.safetyNetTimer = 0.0f;  // ran out meanwhile
    gm().ContinueGame();
    // Without time or a purchase a new run would start unarmed. A continue does not decide again,
    // so the net armed at the start is still there.
    EXPECT_TRUE(rally::state.safetyNetActive);
}

struct SaveCase {
    int score;
    float speed;  // speedi min(score + 25, 150) at the starter strength factor 0.5
};

class SafetyNetSave : public PlayFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SafetyNetSave, TheFirstLostBallGoesBackTowardTheCentreAndScoresTheSecondEndsTheRun) {
    rally::state.safetyNetTimer = 300.0f;
    // Far above the scores used here, which end at 141 at most, so no run sets a new best.
    prefs.SetInt(DataManager::hiscorePref, 1000);
    Serve();
    rally::state.score = GetParam().score;
    ASSERT_TRUE(UntilOpponentReturns());
    // Nobody swipes: the ball gets past the player.
    ASSERT_TRUE(FramesUntil([] { return !rally::state.safetyNetActive || !rally::state.gameOn; }));
    ASSERT_TRUE(rally::state.gameOn);
    const Vec2 at = BallPos();
    // The ball was really lost, below the bottom or past a side, and is still there on the frame
    // of the save.
    EXPECT_TRUE(at.y < ball().bottomDeathZone || std::fabs(at.x) > ball().sideDeathZone);
    EXPECT_FLOAT_EQ(ball().speed, GetParam().speed);
    // The playfield's centre is the origin, so the way back is the ball's position negated and
    // brought to length 1.
    const Vec2 toCentre = (Vec2{} - at).Normalized();
    EXPECT_NEAR(ball().movingDirection.x, toCentre.x, 1e-5f);
    EXPECT_NEAR(ball().movingDirection.y, toCentre.y, 1e-5f);
    EXPECT_EQ(rally::state.score, GetParam().score + 1);
    // After a save the rally goes on as if the player had hit the ball: it heads for the other
    // side and the turn passes.
    EXPECT_EQ(ball().currentTargetSurface, "EnemySide");
    EXPECT_FALSE(rally::state.playersTurn);
    EXPECT_EQ(gm().playfieldView.safetyNetAnimator->animator->state, 2);
    // The save is told, not just scored.
    EXPECT_EQ(gm().hudView.popUpMessageText->text->text, GameManager::kSafetyNetSaveMessage);
    EXPECT_EQ(gm().hudView.popUpAnimator->animator->state, 1);
    EXPECT_EQ(sound.Count("safetyNetSound1"), 1);
    // The second sound is not played with the first; it follows on its own within the next 0.3 s.
    EXPECT_EQ(sound.Count("safetyNetSound2"), 0);
    Seconds(0.3f);
    EXPECT_EQ(sound.Count("safetyNetSound2"), 1);

    // The opponent returns the save; the next lost ball ends the run.
    ASSERT_TRUE(UntilOpponentReturns());
    // The net is spent, so this time nothing sends the ball back and no point is added.
    ASSERT_TRUE(FramesUntil([] { return !rally::state.gameOn; }));
    EXPECT_EQ(gm().endScreenView.hiscoreFailReasonText->text->text, "missed the ball");
    EXPECT_EQ(rally::state.score, GetParam().score + 1);
}

// Score 0 gives 25 * 0.5 = 12.5, so the speed is taken before the save adds its point. Score 125
// meets the cap of 150 exactly; score 140 would give 165 and is held at 150, so both come to 75.
INSTANTIATE_TEST_SUITE_P(ByScore, SafetyNetSave,
                         ::testing::Values(SaveCase{0, 12.5f}, SaveCase{10, 17.5f}, SaveCase{125, 75.0f},
                                           SaveCase{140, 75.0f}),
                         [](const auto& info) { return "Score" + std::to_string(info.param.score); });
