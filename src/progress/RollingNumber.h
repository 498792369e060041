#pragma once

namespace progress {

// A number on screen that rolls toward its true value, ticking at most every 0.05 s.
struct RollingNumber {
    float shown = 0.0f;
    float soundCooldown = 0.0f;

    // Moves the shown number on; true when it grew and a tick may sound.
    bool Roll(int target, float dt);
};

}  // namespace progress
