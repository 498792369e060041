/*
 * Event handlers only stamp the game time; Shake and Squash derive the effect from the time
 * elapsed since, so nothing needs updating each frame.
 */
#include "Feel.h"

#include <cmath>

#include "rally/RallyEvents.h"

namespace desktop {

namespace {
constexpr double kSquashSeconds = 0.14, kShakeSeconds = 0.3;
}

void Feel::Listen(host::Host& host) {
    shotAt_ = lostAt_ = -1e9;
    // The handlers read the clock through this pointer when an event fires, so the host and this
    // object must outlive the subscriptions.
    const host::GameTime* time = &host.time;
    host.events.Subscribe<rally::PointScored>([this, time](const rally::PointScored&) { shotAt_ = time->time; });
    host.events.Subscribe<rally::RunEnded>([this, time](const rally::RunEnded&) {
        lostAt_ = time->time;
        lostStrength_ = 1.0f;
    });
    // A miss the net saved is still a miss: a smaller shake.
    host.events.Subscribe<rally::SafetyNetUsed>([this, time](const rally::SafetyNetUsed&) {
        lostAt_ = time->time;
        lostStrength_ = 0.5f;
    });
}

host::Vec2 Feel::Shake(double now, float screenHeight) const {
    const double t = now - lostAt_;
    if (reduced_ || t < 0.0 || t > kShakeSeconds) return {};
    const float fade = static_cast<float>(1.0 - t / kShakeSeconds);
    // Squaring the fade makes the shake die quickly: at full strength on a 1000-pixel screen, 8
    // pixels at first, 2 after 0.15 s.
    const float amplitude = 0.008f * screenHeight * lostStrength_ * fade * fade;
    const float a = static_cast<float>(t * 97.0), b = static_cast<float>(t * 73.0);
    return {amplitude * std::sin(a), amplitude * 0.6f * std::cos(b)};
}

host::Vec2 Feel::Squash(double now) const {
    const double t = now - shotAt_;
    if (reduced_ || t < 0.0 || t > kSquashSeconds) return {1.0f, 1.0f};
    // Half a sine wave, so the ball starts and ends unscaled; midway, at 0.07 s, it is 1.3 by
    // 0.78.
    const float k = static_cast<float>(std::sin(3.14159265 * t / kSquashSeconds));
    return {1.0f + 0.3f * k, 1.0f - 0.22f * k};
}

}  // namespace desktop
