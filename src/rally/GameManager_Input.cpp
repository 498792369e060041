// Player control: touches to walk, dash and shoot; movement, reach and fatigue.
#include <algorithm>
#include <cmath>
#include <optional>

#include "progress/AudioManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

using host::TouchPhase;
using host::Vec2;

static constexpr float kTapLength = 1.2f;  // a touch that travels no farther is a tap

bool GameManager::IsTouchOverUIObject(Vec2 touchPos) const { return host_.IsTouchOverUi(touchPos); }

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
    if (touchStartPositions.size() <= static_cast<size_t>(fingerId)) touchStartPositions.resize(fingerId + 1, p);
    touchStartPositions[static_cast<size_t>(fingerId)] = p;
}

void GameManager::HandleTouches() {
    aimingThisFrame_ = false;
    for (const host::Touch& touch : host_.input.touches) HandleTouch(touch);
}

void GameManager::HandleTouch(const host::Touch& touch) {
    const bool overUi = IsTouchOverUIObject(touch.position);
    const Vec2 point = touch.worldPosition ? *touch.worldPosition : ScreenToWorld(touch.position);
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
            if (host::SceneObject* stretch = swipeGuide ? swipeGuide->Child(0) : nullptr)
                stretch->localScale = {0.6f, std::min(Distance(startPos, point) / 10.0f, 1.5f)};
            if (swipeGuide) {
                swipeGuide->rotation = host::AngleDegrees(startPos - point) + 90.0f;
                swipeGuide->localPosition = playerObject->localPosition;
            }
            aimingThisFrame_ = true;
            if (guide) guide->SetState(1);
        } else if (guide) {
            guide->SetState(0);
        }
    } else if (guide) {
        guide->SetState(0);
    }

    if (touch.phase != TouchPhase::Ended || overUi || !start) return;
    endPos = point;
    TryDoubleTap();
    if (Distance(*start, endPos) <= kTapLength) HandleTap(endPos);
    else HandleSwipe(*start);
}

void GameManager::TryDoubleTap() {
    doubleTapTimer += 0.5f;
    // The timer falls by the frame time: a second release within 0.45 s reaches 0.55.
    if (doubleTapTimer >= 0.55f && Distance(endPos, doubleTapPosition) <= 1.5f &&
        Distance(endPos, playerObject->localPosition) >= 0.5f) {
        Dash(endPos, "DoubleTap");
    }
    doubleTapTimer = std::min(doubleTapTimer, 1.0f);
    doubleTapPosition = endPos;
}

void GameManager::HandleTap(Vec2 point) {
    if (point.y >= 1.0f) return;  // the far half and beyond
    if (point.y > -1.5f) point.y = -1.5f;  // the figure never walks onto the table
    point.x = host::Clamp(point.x, -4.0f, 4.0f);
    point.y = std::max(point.y, -7.5f);
    endPos = point;

    if (dashing && Distance(point, playerTarget) > 1.0f) {
        dashing = false;
        alertedDashIsReady = false;
    }
    playerTarget = point;
    playerObject->localScale = {point.x <= playerObject->localPosition.x ? 1.0f : -1.0f, 1.0f};

    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.moveSound, 1.0f);
    if (moveEffectHolder) {
        moveEffectHolder->localPosition = point;
        if (moveEffectHolder->animator) moveEffectHolder->animator->Play("Marker");
    }
}

void GameManager::HandleSwipe(Vec2 start) {
    if (!playersTurn) return;
    BallScript& ball = *BallScript::instance;
    const bool inReach = playerCollider && ballCollider && host_.physics.IsTouching(*playerCollider, *ballCollider);
    if (!inReach && !gameOpeningInProgress) return;

    AudioManager::instance->Swooshes();
    if (playerHandsAnimator && playerHandsAnimator->animator) playerHandsAnimator->animator->SetTrigger("Hit");

    const Vec2 figure = playerObject->localPosition;
    if (gameOpeningInProgress) {
        gameOpeningInProgress = false;
        ball.ballObject->SetActive(true);
        ball.BallGoesLive();
        const bool hintShowing = (ingameHintAnimator && ingameHintAnimator->ActiveInHierarchy()) ||
                                 (holdGuideAnimator && holdGuideAnimator->ActiveInHierarchy());
        if (hintShowing) host_.sequencer.Start("DisableHintAfterDelay", DisableHintAfterDelay());
    } else {
        // Returning from the same spot, or hugging the middle of the near edge, tires the player.
        fatiguePercentage += 0.1f * host::Clamp01((2.0f - Distance(lastPlayerShotPosition, figure)) * 0.5f) +
                             0.05f * host::Clamp01(1.0f - Distance(figure, Vec2{0.0f, -1.5f}));
    }

    ball.LaunchBall(endPos - start, Distance(start, endPos), true);
    lastPlayerShotPosition = figure;
}

void GameManager::MovePlayer() {
    float k = 0.15f * totalAgilityStat + 0.85f;
    if (superAgilityTimer > 0.0f) k *= 2.0f;
    k = std::max(k, 0.2f);
    if (dashing) k *= 3.0f;

    const Vec2 pos = playerObject->localPosition;
    const float d = Distance(pos, playerTarget);
    if (currentMovementStyle == 2) return;
    if (currentMovementStyle == 1) {
        // Ease out over the last 1.3 units and snap in at the end.
        if (d < 1.3f) k *= 2.3f - d;
        if (d < 0.5f) k *= 1.5f - d;
        if (d < 0.25f) k *= 1.25f - d;
    }
    playerObject->localPosition = host::LerpClamped(pos, playerTarget, k * host_.time.deltaTime);
}

void GameManager::UpdateDashClocks() {
    const float dt = host_.time.deltaTime;
    doubleTapTimer = std::max(doubleTapTimer - dt, 0.0f);
    timeSinceDashing += dt;
    dashCooldown -= dt;
    if (dashCooldown < 0.0f) {
        dashCooldown = 0.0f;
        alertedDashIsReady = true;
    }
}

void GameManager::UpdatePlayerPose() {
    if (racketBreak || !playerAnimator || !playerAnimator->animator) return;
    int state;
    if (aimingThisFrame_) {
        state = 2;
    } else {
        state = Distance(playerObject->localPosition, playerTarget) > 0.55f ? 1 : 0;
        if (dashing) state = 3;
    }
    playerAnimator->animator->SetState(state);
}

void GameManager::Dash(Vec2 /*pos*/, const std::string& /*source*/) {
    if (dashCooldown <= 0.0f) {
        dashing = true;
        doubleTapTimer = 0.0f;
        dashCooldown = 0.05f;
        AudioManager::instance->DashSound();
        timeSinceDashing = 0.0f;
        host_.events.Emit(rally::Dashed{});
    }
    host_.sequencer.Start("Vittu", Vittu());
}

host::Sequence GameManager::Vittu() {
    // The tutorial's dash lessons advance once the dash's frame is over.
    co_await host::EndOfFrame{};
}

void GameManager::EndDash() {
    alertedDashIsReady = false;
    dashing = false;
}

void GameManager::ResetAllDashing() {
    EndDash();
    dashCooldown = dashDuration = doubleTapTimer = 0.0f;
}

float GameManager::GetRange() const {
    float r = 0.1f * totalReachStat + 0.4f;
    if (gameOn) {
        // Full reach from 1.5 away from the near edge's middle, half reach right at it.
        const float d = Distance(playerObject->localPosition, Vec2{0.0f, -1.2f});
        r *= std::max(1.0f - host::Clamp01((1.5f - d) / 1.5f), 0.5f);
    }
    return std::max(r, 0.35f);
}

void GameManager::UpdateRange() {
    const float r = GetRange();
    if (rangeRing) rangeRing->localScale = {r, r};
    if (playerCollider && playerCollider->collider) playerCollider->collider->radius = r;
}

void GameManager::ChangeMovementStyle() {
    currentMovementStyle = (currentMovementStyle + 1) % 3;
    if (movementStyleText && movementStyleText->text) movementStyleText->text->text = std::to_string(currentMovementStyle);
}
