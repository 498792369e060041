#pragma once
#include <algorithm>
#include <cmath>
#include <optional>

#include "host/Math.h"

// The rules the figure and the ball move by, as functions of plain values. The game plays by
// them and the autoplayer looks ahead with them: a changed rule changes both alike.
// The rules the planner steps thousands of times a flight are inline.
namespace playrules {

// ---- Reach ----

// The figure's reach radius. During a run it shrinks toward the middle of the table's near
// edge, to half at (0, -1.2), so that hugging the net does not pay.
inline float Reach(float reachStat, bool inRun, host::Vec2 figure) {
    float r = 0.1f * reachStat + 0.4f;
    if (inRun) {
        // From 1.5 away on the reach is whole: the root is worked out only nearer.
        const host::Vec2 v = figure - host::Vec2{0.0f, -1.2f};
        const float d2 = v.x * v.x + v.y * v.y;
        if (d2 < 2.25f) {
            const float d = std::sqrt(d2);
            r *= std::max(1.0f - host::Clamp01((1.5f - d) / 1.5f), 0.5f);
        }
    }
    return std::max(r, 0.35f);
}
// No figure anywhere reaches farther.
inline float MaxReach(float reachStat) { return std::max(0.1f * reachStat + 0.4f, 0.35f); }

// ---- Walking and dashing ----

constexpr float kTapLength = 1.2f;      // a touch that travels no farther is a tap
constexpr float kDashCooldown = 0.05f;  // seconds after a dash starts before another may
constexpr float kDashShotWindow = 0.425f;  // a shot this soon after a dash starts flies twice as fast

// The walkable floor below the table: x in [-4, 4], y in [-7.5, -1.5].
host::Vec2 ClampToFloor(host::Vec2 p);
// Where a released tap sends the figure; none for a tap on the far half or beyond.
std::optional<host::Vec2> WalkTarget(host::Vec2 tap);
// A new target farther than this from the old one stops a dash under way.
bool TargetStopsDash(host::Vec2 newTarget, host::Vec2 oldTarget);
// The dash ends when the figure arrives.
inline bool DashArrives(host::Vec2 figure, host::Vec2 target) {
    const host::Vec2 v = figure - target;
    const float d2 = v.x * v.x + v.y * v.y;
    return d2 < 0.0901f && std::sqrt(d2) < 0.3f;  // the root only where it can decide
}
bool DashCanStart(float dashCooldown);

// The walk's speed factor (a fraction of the remaining way per second).
inline float WalkSpeed(float agilityStat, bool superAgility, bool dashing) {
    float k = 0.15f * agilityStat + 0.85f;
    if (superAgility) k *= 2.0f;
    k = std::max(k, 0.2f);
    if (dashing) k *= 3.0f;
    return k;
}
// The figure after one frame of walking toward the target. Style 0 closes a fixed fraction,
// style 1 (the default) eases out over the last 1.3 and snaps in, style 2 stands still.
inline host::Vec2 WalkStep(host::Vec2 figure, host::Vec2 target, float speed, int movementStyle, float dt) {
    if (movementStyle == 2) return figure;
    float k = speed;
    if (movementStyle == 1) {
        // Farther than 1.3 (squared, rounded up) there is no easing: the root is not needed.
        const host::Vec2 v = figure - target;
        const float d2 = v.x * v.x + v.y * v.y;
        if (d2 < 1.7f) {
            const float d = std::sqrt(d2);
            if (d < 1.3f) k *= 2.3f - d;
            if (d < 0.5f) k *= 1.5f - d;
            if (d < 0.25f) k *= 1.25f - d;
        }
    }
    return host::LerpClamped(figure, target, k * dt);
}

// The double tap: each released tap adds 0.5 to a timer that falls by the frame time, so a
// second release within 0.45 s, near the first and not at the figure's feet, is a double tap.
struct TapRelease {
    float doubleTapTimer = 0.0f;  // after the release, capped at 1
    bool doubleTap = false;
};
TapRelease ReleaseTap(float doubleTapTimer, host::Vec2 release, host::Vec2 previousRelease, host::Vec2 figure);
// A play clock one frame later: it falls by the frame time, never below 0.
inline float RunDown(float clock, float dt) { return std::max(clock - dt, 0.0f); }

// ---- Ball flight ----

// The ball's flight between two launches: a straight line, eased in after a continue and at
// the tutorial's end, with a fast shot slowing toward 2.
struct Flight {
    host::Vec2 position{};
    host::Vec2 direction{};
    float speed = 0.0f;
    float resumeEase = 1.0f;    // rises from 0 after a continue, by 0.1 a second
    float tutorialEase = 1.0f;  // rises by 1 a second
};

// The power-ups' factor on the ball's speed; the slow ball wins over the fast one.
float FlightSpeedFactor(bool fastBall, bool slowBall);
// The flight one frame later. The resume ease waits while a serve is pending.
Flight FlightStep(const Flight& flight, float speedFactor, bool servePending, float dt);
// The ball has left the playfield on the player's side: below it, or off to a side below the net.
bool OutPastPlayer(host::Vec2 ball, float bottomDeathZone, float sideDeathZone);

}  // namespace playrules
