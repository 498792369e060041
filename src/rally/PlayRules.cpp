/*
 * Works out the steps of walking, tapping and ball flight from the values passed in and keeps
 * nothing between calls. The caller carries results forward: the timer from ReleaseTap goes into
 * the next release, and the Flight from FlightStep into the next frame.
 */
#include "rally/PlayRules.h"

#include <algorithm>
#include <cmath>

using host::Vec2;

namespace playrules {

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

bool DashCanStart(float dashCooldown) { return dashCooldown <= 0.0f; }

TapRelease ReleaseTap(float doubleTapTimer, Vec2 release, Vec2 previousRelease, Vec2 figure) {
    // From 0, a first tap gives 0.5, too little. After 0.4 seconds 0.1 is left, and a second tap
    // makes it 0.6, which passes 0.55.
    const float timer = doubleTapTimer + 0.5f;
    TapRelease r;
    r.doubleTap = timer >= 0.55f && Distance(release, previousRelease) <= 1.5f && Distance(release, figure) >= 0.5f;
    r.doubleTapTimer = std::min(timer, 1.0f);
    return r;
}

float FlightSpeedFactor(bool fastBall, bool slowBall) {
    if (slowBall) return 0.66f;
    return fastBall ? 1.33f : 1.0f;
}

Flight FlightStep(const Flight& flight, float speedFactor, bool servePending, float dt) {
    Flight f = flight;
    // A ball already at 2 or slower keeps its speed.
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
