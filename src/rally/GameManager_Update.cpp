// The per-frame update, in its fixed order.
#include <algorithm>
#include <cmath>

#include "host/SceneEdits.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/PlayRules.h"
#include "rally/RallyEvents.h"
#include "rally/SuperVisionScript.h"

using rally::state;

using host::Vec2;

// The order carries meaning: the range and the hit cue are worked out before the touches are
// handled, and the dash check, the pose and the animation follow the walk, so they see where the
// figure stands at the end of this frame.
void GameManager::Update() {
    const float dt = host_.time.deltaTime;

    UpdateFreeGiftClock();
    UpdateSafetyNetClock();

    timeSinceSpecialOffer = std::max(timeSinceSpecialOffer - dt, 0.0f);

    // Any time scale other than 1 goes back to 1, so the key switches between full and one-tenth
    // speed in the Demo build.
    if (state.buildType == "Demo" && host_.input.timeScaleKeyDown)
        host_.time.timeScale = host_.time.timeScale == 1.0f ? 0.1f : 1.0f;

    UpdateBlink();
    UpdateSaveClock();
    if (host_.input.backKeyDown) HitBackButton();

    // Falls by 0.1 a second and stops at 0, so a full 1 is gone after ten seconds.
    state.fatiguePercentage = host::Clamp01(state.fatiguePercentage - 0.1f * dt);
    UpdateRange();
    UpdateHitCue();  // before the touches: lit exactly when this frame's swipe would hit

    UpdateCameraEffect();
    UpdateLifeClock();
    UpdateEndScreenNumbers();
    if (updateExperienceVisual) topBar.RollExperience(state.playerLevel);
    topBar.RollCurrencies();
    if (updateExperienceBarInUpdate) topBar.StepBar();
    UpdatePlayTimers();

    // Taken before the touches and the walk, so that UpdateRunCounters measures whatever either of
    // them moved the figure this frame.
    const Vec2 playerBefore = playfieldView.playerObject->localPosition;
    HandleTouches();
    MovePlayer();

    if (state.gameOn) {
        UpdateDashClocks();
        UpdateRunCounters(playerBefore);
    }

    UpdateEnemyMovement();
    // The dash ends on arrival.
    if (playrules::DashArrives(playfieldView.playerObject->localPosition, playerTarget)) {
        // This runs on each frame the figure is within 0.3 of its target, not just the one on
        // which it arrives.
        dashing = false;
        alertedDashIsReady = false;
    }
    UpdatePlayerPose();
    UpdateEnemyAnimation();
    UpdatePowerUpSpawn();
}

void GameManager::UpdateBlink() {
    timeForBlink -= host_.time.deltaTime;
    if (timeForBlink >= 0.0f) return;
    // A fresh wait of 2 to 7 seconds, shared by both figures, so they blink together.
    timeForBlink = host_.random.Range(2.0f, 7.0f);
    for (host::SceneObject* blink : {playfieldView.playerBlink, playfieldView.enemyBlink})
        if (blink && blink->animator) blink->animator->Play("Blink");
}

void GameManager::UpdateCameraEffect() {
    // Each call closes about 4.7% of the gap that is left: from 1 toward 2 the first gives 1.047,
    // the second 1.092.
    currentEffectCameraSize += (wantedEffectCameraSize - currentEffectCameraSize) * 0.04704f;
    host_.camera.orthographicSize = defaultCameraSize * currentEffectCameraSize;
}

// The shown value stays a float between frames, so small steps add up even when the rounded text
// does not change. From 0 toward 100 it goes to 14.1, then 26.2, and the text reads 14, then 26.
static void RollNumber(bool rolling, float& shown, int target, host::SceneObject* text) {
    if (!rolling) return;
    shown += (static_cast<float>(target) - shown) * 0.14112f;
    host::SetText(text, std::to_string(static_cast<int>(std::lround(shown))));
}

void GameManager::UpdateEndScreenNumbers() {
    RollNumber(updateEndScreenVisualXp, endScreenVisualXpAmount, economy_.run.experience, endScreenView.endScreenXpText);
    RollNumber(updateEndScreenVisualCoin, endScreenVisualCoinsAmount, economy_.run.coins, endScreenView.endScreenCoinsText);
    RollNumber(updateEndScreenVisualDiamond, endScreenVisualDiamondsAmount, economy_.run.diamonds, endScreenView.endScreenDiamondsText);
}

void GameManager::UpdatePlayTimers() {
    const float dt = host_.time.deltaTime;
    // Read before the timers fall, so only the frame on which the table's time runs out queues the
    // change; a timer already at 0 queues nothing.
    const bool tableModified = state.tableModifiedTimer > 0.0f;
    for (float* timer : {&state.tableModifiedTimer, &state.superStrTimer, &state.superAgilityTimer, &state.superVisionTimer,
                         &state.superBallSpeedTimer, &state.superBallSlowTimer})
        if (*timer > 0.0f) *timer -= dt;
    // The table changes back at the opponent's next hit, never under a ball flying to the player.
    if (tableModified && state.tableModifiedTimer <= 0.0f) state.normalTableQueued = true;
    // However the preview's time ran out, no line of it stays laid out.
    SuperVisionScript& vision = *SuperVisionScript::instance;
    if (state.superVisionTimer <= 0.0f && vision.dotsSet) vision.SuperVisionEnds();
}

void GameManager::UpdateRunCounters(Vec2 playerMovedFrom) {
    // Distance is gathered and sent in batches of more than 1. The whole sum goes out before the
    // reset, so nothing past the threshold is lost.
    state.distanceThisGame += Distance(playerMovedFrom, playfieldView.playerObject->localPosition);
    if (state.distanceThisGame > 1.0f) {
        host_.events.Emit(rally::DistanceWalked{state.distanceThisGame});
        state.distanceThisGame = 0.0f;
    }
    state.durationThisGame += host_.time.deltaTime;
    if (state.durationThisGame > 2.0f) {
        host_.events.Emit(rally::TimePlayed{state.durationThisGame});
        state.durationThisGame = 0.0f;
    }
}

// Pick-ups come once the serve is made, never in the tutorial.
void GameManager::UpdatePowerUpSpawn() {
    // Outside these conditions the countdown stands still and keeps what is left of it.
    if (!state.gameOn || state.gameOpeningInProgress || state.tutorialGameOn) return;
    nextPowerUpTimer -= host_.time.deltaTime;
    if (nextPowerUpTimer > 0.0f) return;
    host_.events.Emit(rally::PowerUpDue{});
    nextPowerUpTimer = host_.runRandom.Range(8.0f, 16.0f);
}
