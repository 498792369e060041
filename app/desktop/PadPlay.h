#pragma once
#include <vector>

#include "host/Input.h"

// Play with a pad's sticks, as fingers on the floor: the left stick walks by taps a little ahead
// of the figure, a flick of the right stick swipes from the figure the way it was flicked.
namespace desktop {

struct PadTouch {
    host::TouchPhase phase;
    int finger;
    host::Vec2 world;
};

class PadPlay {
public:
    static constexpr int kWalkFinger = 10;
    static constexpr int kSwipeFinger = 11;

    // One frame: the sticks (-1..1 each way, y up, away from the player) and where the figure
    // stands. The touches of the next frame, in world points.
    std::vector<PadTouch> Frame(host::Vec2 left, host::Vec2 right, host::Vec2 figure);
    void Reset();  // focus lost or a new launch: no finger held, nothing armed

private:
    void Walk(host::Vec2 stick, host::Vec2 figure, std::vector<PadTouch>& out);
    void Swipe(host::Vec2 stick, host::Vec2 figure, std::vector<PadTouch>& out);

    bool walking_ = false;
    bool tapDown_ = false;        // a walking tap began last frame: it ends this one
    host::Vec2 lastTap_{};
    int sinceTap_ = 0;
    bool armed_ = true;           // the right stick has come back to rest since the last flick
    int swipeStep_ = 0;           // frames into a swipe under way (0: none)
    host::Vec2 swipeFrom_{}, swipeTo_{};
};

}  // namespace desktop
