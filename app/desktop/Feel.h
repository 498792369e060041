#pragma once
#include "host/Host.h"

namespace desktop {

// How play feels, drawn only (the game's state never hears of it): a good shot squashes the
// ball for a moment, a lost point shakes the world lightly. Off with reduced motion.
class Feel {
public:
    void Listen(host::Host& host);  // a new launch's events
    void SetReduced(bool reduced) { reduced_ = reduced; }
    bool Reduced() const { return reduced_; }

    // At game time `now`: the world's shift in pixels (per pixel of screen height), and the
    // ball's scale across and along its flight.
    host::Vec2 Shake(double now, float screenHeight) const;
    host::Vec2 Squash(double now) const;

private:
    bool reduced_ = false;
    double shotAt_ = -1e9, lostAt_ = -1e9;
    float lostStrength_ = 0.0f;
};

}  // namespace desktop
