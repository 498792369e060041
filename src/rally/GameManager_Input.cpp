// Player control: touches to walk, dash and shoot; movement, reach and fatigue.
#include <algorithm>
#include <cmath>
#include <optional>

#include "progress/AudioManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/PlayRules.h"
#include "rally/RallyEvents.h"

using rally::state;

using host::TouchPhase;
using host::Vec2;

using playrules::kTapLength;

bool GameManager::IsTouchOverUIObject(Vec2 touchPos) const { return host_.IsTouchOverUi(touchPos); }

// Only finger 0 stands for the pointer; without that finger on the screen the answer is false,
// whatever the others touch.
bool GameManager::IsPointerOverUIObject() const {
    for (const host::Touch& t : host_.input.touches)
        if (t.fingerId == 0) return host_.IsTouchOverUi(t.position);
    return false;
}

std::optional<Vec2> GameManager::TouchStart(int fingerId) const {
    if (fingerId < 0 || static_cast<size_t>(fingerId) >= touchStartPositions.size()) return std::nullopt;
    return touchStartPositions[static_cast<size_t>(fingerId)];
}

void GameManager::SetTouchStart(int fingerId, Vec2 p) {
    if (fingerId < 0) return;
    // Finger ids are small on every platform; a wild id must not grow the list without bound.
    if (fingerId > 63) return;
    // Ids index the list directly, so it grows to id + 1 entries: finger 2 going down first makes
    // three, all filled with p. With the limit above, the list stops at 64.
    if (touchStartPositions.size() <= static_cast<size_t>(fingerId)) touchStartPositions.resize(fingerId + 1, p);
    touchStartPositions[static_cast<size_t>(fingerId)] = p;
}

void GameManager::HandleTouches() {
    // Cleared before the loop so that one dragging finger is enough to set it again.
    // UpdatePlayerPose reads the result, so it needs this frame's touches handled first.
    aimingThisFrame_ = false;
    for (const host::Touch& touch : host_.input.touches) HandleTouch(touch);
}

// Takes one finger through press, drag and release. The touch's own world position wins over the
// converted screen position, and TouchRead goes out even for a touch over the UI, before anything
// is filtered.
void GameManager::HandleTouch(const host::Touch& touch) {
    const bool overUi = IsTouchOverUIObject(touch.position);
    const Vec2 point = touch.worldPosition ? *touch.worldPosition : ScreenToWorld(touch.position);
    host_.events.Emit(rally::TouchRead{touch.fingerId, touch.phase, point, overUi});
    host::SceneObject* swipeGuide = playfieldView.swipeGuide;
    host::Animator* guide = swipeGuide && swipeGuide->animator ? &*swipeGuide->animator : nullptr;

    if (touch.phase == TouchPhase::Began && !overUi) {
        startPos = point;
        SetTouchStart(touch.fingerId, startPos);
    }

    // A finger never seen going down has no start: nothing to measure a tap or swipe from.
    const std::optional<Vec2> start = TouchStart(touch.fingerId);
    if ((touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) && !overUi && start) {
        const float d = Distance(*start, point);
        if (d > kTapLength) {
            // The guide's child stretches by a tenth of the drag: 6 units give 0.6, and from 15
            // units on it stays at 1.5.
            if (host::SceneObject* stretch = playfieldView.swipeGuide ? playfieldView.swipeGuide->Child(0) : nullptr)
                stretch->localScale = {0.6f, std::min(Distance(startPos, point) / 10.0f, 1.5f)};
            if (playfieldView.swipeGuide) {
                playfieldView.swipeGuide->rotation = host::AngleDegrees(startPos - point) + 90.0f;
                playfieldView.swipeGuide->localPosition = playfieldView.playerObject->localPosition;
            }
            aimingThisFrame_ = true;
            if (guide && state.lesson.ableToShootOnTutorial) guide->SetState(1);
        } else if (guide) {
            guide->SetState(0);
        }
    } else if (guide) {
        guide->SetState(0);
    }

    if (touch.phase != TouchPhase::Ended || overUi || !start) return;
    endPos = point;
    // Runs before the release is sorted into tap or swipe, so both kinds feed the double-tap
    // clock. It reads endPos, which must be set first.
    const bool dashed = TryDoubleTap();
    if (Distance(*start, endPos) <= kTapLength) HandleTap(endPos, dashed);
    else HandleSwipe(*start);
}

// Compares this release with the previous one through the timer and doubleTapPosition, and dashes
// on a match. While the lesson demands a dash, the release must also land in its allowed area.
// With dashing or moving locked, the double-tap state stays untouched.
bool GameManager::TryDoubleTap() {
    if (!state.lesson.ableToDashOnTutorial || !state.lesson.ableToMoveOnTutorial) return false;
    const playrules::TapRelease release =
        playrules::ReleaseTap(doubleTapTimer, endPos, doubleTapPosition, playfieldView.playerObject->localPosition);
    // Stored before Dash is called, because a dash that starts zeroes the timer; the other way
    // round this line would overwrite that zero.
    doubleTapTimer = release.doubleTapTimer;
    const bool dashed =
        release.doubleTap && (!state.lesson.dashRequiredTutorial || state.lesson.hooks.isEntryPosInAllowedArea(endPos));
    if (dashed) Dash(endPos, "DoubleTap");
    // Replaced only after the comparison, so the next release is measured against this one.
    doubleTapPosition = endPos;
    return dashed;
}

// Turns a tap into a walk target. A point WalkTarget refuses has no effect here; in the tutorial
// the lesson's verdict replaces the rule, and its input is held at y -1.5 or lower, so a tap at
// (2, 1) is judged as (2, -1.5).
void GameManager::HandleTap(Vec2 point, bool dashed) {
    const std::optional<Vec2> target = playrules::WalkTarget(point);
    if (!target) return;
    rally::TapRule rule{*target};
    // The lesson keeps its own walking area below the table.
    if (state.lesson.tutorialOn) rule = state.lesson.hooks.judgeTap({point.x, std::min(point.y, -1.5f)}, dashed);
    point = endPos = rule.point;

    // Compares the new point with the old playerTarget, so it has to come before the assignment
    // below. A dash just begun by this same release can be stopped here too.
    if (dashing && playrules::TargetStopsDash(point, playerTarget) && !state.lesson.dashRequiredTutorial) {
        dashing = false;
        alertedDashIsReady = false;
    }
    if (rule.moves) {
        playerTarget = point;
        playfieldView.playerObject->localScale = {point.x <= playfieldView.playerObject->localPosition.x ? 1.0f : -1.0f, 1.0f};
    }
    if (!rule.feedback) return;

    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.moveSound, 1.0f);
    if (playfieldView.moveEffectHolder) {
        playfieldView.moveEffectHolder->localPosition = point;
        if (playfieldView.moveEffectHolder->animator) playfieldView.moveEffectHolder->animator->Play("Marker");
    }
}

// A swipe counts only on the player's turn, with shooting unlocked, and with the ball inside the
// reach circle. The opening shot needs no contact, but the lesson's hook can still turn it down.
void GameManager::HandleSwipe(Vec2 start) {
    if (!state.playersTurn || !state.lesson.ableToShootOnTutorial) return;
    BallScript& ball = *BallScript::instance;
    const host::SceneObject* reach = playfieldView.playerCollider;
    const host::SceneObject* ballCircle = playfieldView.ballCollider;
    const bool inReach = reach && ballCircle && host_.physics.IsTouching(*reach, *ballCircle);
    if (!inReach && !state.gameOpeningInProgress) return;
    if (!state.lesson.hooks.acceptsSwipe(playfieldView.playerObject->WorldPosition(), endPos - startPos, state.gameOpeningInProgress)) return;

    AudioManager::instance->Swooshes();
    host::SceneObject* hands = playfieldView.playerHandsAnimator;
    if (hands && hands->animator) hands->animator->SetTrigger("Hit");

    const Vec2 figure = playfieldView.playerObject->localPosition;
    if (state.gameOpeningInProgress) {
        // Cleared only after the checks above have used it. The ball object is activated here,
        // ahead of the launch, and the opening shot costs no fatigue.
        state.gameOpeningInProgress = false;
        ball.ballObject->SetActive(true);
        ball.BallGoesLive();
        const bool hintShowing = (hudView.ingameHintAnimator && hudView.ingameHintAnimator->ActiveInHierarchy()) ||
                                 (hudView.holdGuideAnimator && hudView.holdGuideAnimator->ActiveInHierarchy());
        if (hintShowing) host_.sequencer.Start("DisableHintAfterDelay", DisableHintAfterDelay());
    } else {
        // Returning from the same spot, or hugging the middle of the near edge, tires the player.
        state.fatiguePercentage += 0.1f * host::Clamp01((2.0f - Distance(lastPlayerShotPosition, figure)) * 0.5f) +
                             0.05f * host::Clamp01(1.0f - Distance(figure, Vec2{0.0f, -1.5f}));
    }

    ball.LaunchBall(endPos - start, Distance(start, endPos), true);
    // Updated last, since the fatigue above measures from the previous shot: the same spot costs
    // 0.1, one unit away 0.05, two units or more nothing.
    lastPlayerShotPosition = figure;
}

void GameManager::MovePlayer() {
    const float k = playrules::WalkSpeed(state.totalAgilityStat, state.superAgilityTimer > 0.0f, dashing);
    playfieldView.playerObject->localPosition =
        playrules::WalkStep(playfieldView.playerObject->localPosition, playerTarget, k, currentMovementStyle, host_.time.deltaTime);
}

void GameManager::UpdateDashClocks() {
    const float dt = host_.time.deltaTime;
    doubleTapTimer = playrules::RunDown(doubleTapTimer, dt);
    state.timeSinceDashing += dt;
    dashCooldown -= dt;
    // Once at zero, the next frame with time passing dips below it again, so the flag returns each
    // such frame even after EndDash has cleared it.
    if (dashCooldown < 0.0f) {
        dashCooldown = 0.0f;
        alertedDashIsReady = true;
    }
}

// Picks one pose by priority: aiming (2) beats dashing (3), which beats walking (1) and standing
// (0). Walking needs more than 0.55 units left to the target, so the last stretch is already shown
// standing. While racketBreak is set, the animator is left as it is.
void GameManager::UpdatePlayerPose() {
    if (state.racketBreak || !playfieldView.playerAnimator || !playfieldView.playerAnimator->animator) return;
    int pose;
    if (aimingThisFrame_ && state.lesson.ableToShootOnTutorial) {
        pose = 2;
    } else {
        pose = Distance(playfieldView.playerObject->localPosition, playerTarget) > 0.55f ? 1 : 0;
        if (dashing) pose = 3;
    }
    playfieldView.playerAnimator->animator->SetState(pose);
}

// Starts a dash if the cooldown allows. It moves nothing itself: MovePlayer passes the flag on to
// the walking speed, and the direction comes from playerTarget, which a double tap sets afterwards
// in HandleTap.
void GameManager::Dash(Vec2 /*pos*/, const std::string& /*source*/) {
    if (playrules::DashCanStart(dashCooldown)) {
        dashing = true;
        doubleTapTimer = 0.0f;
        dashCooldown = playrules::kDashCooldown;
        AudioManager::instance->DashSound();
        state.timeSinceDashing = 0.0f;
        host_.events.Emit(rally::Dashed{});
    }
    // Started even when the cooldown refused the dash, so DashFrameOver does not prove that one
    // took place.
    host_.sequencer.Start("Vittu", Vittu());
}

host::Sequence GameManager::Vittu() {
    // The tutorial's dash lessons advance once the dash's frame is over.
    co_await host::EndOfFrame{};
    host_.events.Emit(rally::DashFrameOver{});
}

// Ends the dash but leaves the cooldown running; ResetAllDashing also zeroes that and the
// double-tap timer.
void GameManager::EndDash() {
    alertedDashIsReady = false;
    dashing = false;
}

void GameManager::ResetAllDashing() {
    EndDash();
    dashCooldown = doubleTapTimer = 0.0f;
}

float GameManager::GetRange() const {
    return playrules::Reach(state.totalReachStat, state.gameOn, playfieldView.playerObject->localPosition);
}

// The drawn ring and the collider get the same radius, so what the player sees matches what
// HandleSwipe tests. The reach depends on the figure's position and must be refreshed as it moves.
void GameManager::UpdateRange() {
    const float r = GetRange();
    if (playfieldView.rangeRing) playfieldView.rangeRing->localScale = {r, r};
    if (playfieldView.playerCollider && playfieldView.playerCollider->collider) playfieldView.playerCollider->collider->radius = r;
}

void GameManager::UpdateHitCue() {
    // The ring lights while a swipe would return the ball: its shadow, not its drawn height, counts.
    if (!playfieldView.rangeRing || !playfieldView.rangeRing->animator) return;
    const host::SceneObject* reach = playfieldView.playerCollider;
    const host::SceneObject* ballCircle = playfieldView.ballCollider;
    // Uses the same contact test as HandleSwipe, but stays dark during the opening, when a swipe
    // needs no contact.
    const bool hittable = state.gameOn && state.playersTurn && !state.gameOpeningInProgress && reach && ballCircle &&
                          ballCircle->ActiveInHierarchy() && host_.physics.IsTouching(*reach, *ballCircle);
    playfieldView.rangeRing->animator->SetState(hittable ? 1 : 0);
}

void GameManager::ChangeMovementStyle() {
    // Cycles through 0, 1 and 2, so from the default 1 it goes to 2, then 0. MovePlayer hands the
    // number to WalkStep.
    currentMovementStyle = (currentMovementStyle + 1) % 3;
    host::SceneObject* style = hudView.movementStyleText;
    if (style && style->text) style->text->text = std::to_string(currentMovementStyle);
}
