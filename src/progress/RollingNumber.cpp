/*
 * Eases a displayed number toward its target and reports when its rounded value rises.
 */
#include "progress/RollingNumber.h"

#include <cmath>

namespace progress {

bool RollingNumber::Roll(int target, float dt) {
    const float before = std::nearbyint(shown);
    // The share is per call, whatever dt is: from 0 toward 100, one call gives 14.112.
    shown += (static_cast<float>(target) - shown) * 0.14112f;
    const float after = std::nearbyint(shown);
    if (soundCooldown > 0.0f) soundCooldown -= dt;
    if (before < after && soundCooldown <= 0.0f) {
        soundCooldown = 0.05f;
        return true;
    }
    return false;
}

}  // namespace progress
