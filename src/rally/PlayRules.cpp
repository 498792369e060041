#include "rally/PlayRules.h"

#include <algorithm>
#include <cmath>

using host::Vec2;

namespace playrules {

float Reach(float reachStat, bool inRun, Vec2 figure) {
    float r = 0.1f * reachStat + 0.4f;
    if (inRun) {
        const float d = Distance(figure, Vec2{0.0f, -1.2f});
        r *= std::max(1.0f - host::Clamp01((1.5f - d) / 1.5f), 0.5f);
    }
    return std::max(r, 0.35f);
}

Vec2 ClampToFloor(Vec2 p) {
    if (p.y > -1.5f) p.y = -1.5f;  // the figure never walks onto the table
    p.x = host::Clamp(p.x, -4.0f, 4.0f);
    p.y = std::max(p.y, -7.5f);
    return p;
}

std::optional<Vec2> WalkTarget(Vec2 tap) {
    if (tap.y >= 1.0f) return std::nullopt;
    return ClampToFloor(tap);
}

bool TargetStopsDash(Vec2 newTarget, Vec2 oldTarget) { return Distance(newTarget, oldTarget) > 1.0f; }

bool DashArrives(Vec2 figure, Vec2 target) { return Distance(figure, target) < 0.3f; }

bool DashCanStart(float dashCooldown) { return dashCooldown <= 0.0f; }

float WalkSpeed(float agilityStat, bool superAgility, bool dashing) {
    float k = 0.15f * agilityStat + 0.85f;
    if (superAgility) k *= 2.0f;
    k = std::max(k, 0.2f);
    if (dashing) k *= 3.0f;
    return k;
}

Vec2 WalkStep(Vec2 figure, Vec2 target, float speed, int movementStyle, float dt) {
    if (movementStyle == 2) return figure;
    float k = speed;
    if (movementStyle == 1) {
        const float d = Distance(figure, target);
        if (d < 1.3f) k *= 2.3f - d;
        if (d < 0.5f) k *= 1.5f - d;
        if (d < 0.25f) k *= 1.25f - d;
    }
    return host::LerpClamped(figure, target, k * dt);
}

TapRelease ReleaseTap(float doubleTapTimer, Vec2 release, Vec2 previousRelease, Vec2 figure) {
    const float timer = doubleTapTimer + 0.5f;
    TapRelease r;
    r.doubleTap = timer >= 0.55f && Distance(release, previousRelease) <= 1.5f && Distance(release, figure) >= 0.5f;
    r.doubleTapTimer = std::min(timer, 1.0f);
    return r;
}

float RunDown(float clock, float dt) { return std::max(clock - dt, 0.0f); }

float FlightSpeedFactor(bool fastBall, bool slowBall) {
    if (slowBall) return 0.66f;
    return fastBall ? 1.33f : 1.0f;
}

Flight FlightStep(const Flight& flight, float speedFactor, bool servePending, float dt) {
    Flight f = flight;
    if (f.speed > 2.0f) f.speed = std::max(f.speed - 0.5f * dt, 2.0f);
    f.tutorialEase = std::min(f.tutorialEase + dt, 1.0f);
    if (f.resumeEase < 1.0f && !servePending) f.resumeEase = std::min(f.resumeEase + 0.1f * dt, 1.0f);
    f.position += f.direction * (f.resumeEase * f.tutorialEase * speedFactor * f.speed * dt);
    return f;
}

bool OutPastPlayer(Vec2 ball, float bottomDeathZone, float sideDeathZone) {
    return (ball.y < bottomDeathZone || std::fabs(ball.x) > sideDeathZone) && ball.y < 0.0f;
}

}  // namespace playrules
