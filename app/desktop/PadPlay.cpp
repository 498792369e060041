#include "PadPlay.h"

#include <cmath>

namespace desktop {

using host::TouchPhase;
using host::Vec2;

namespace {

constexpr float kDeadZone = 0.25f;
constexpr float kFlick = 0.8f;      // how far a flick goes
constexpr float kRest = 0.3f;       // back within this, the stick may flick again
constexpr float kAhead = 1.0f;      // world units ahead of the figure a walking tap lands, plus
constexpr float kMoreAhead = 2.0f;  // this much more at full tilt
// A tap again within 1.5 units and half a second of the last one would be a double tap (a
// dash): the walk taps anew only once its target is farther than that, or after a pause.
constexpr float kRetapDistance = 1.6f;
constexpr int kRetapFrames = 60;  // the double tap's clock has run out whatever came before
constexpr float kNudge = 0.3f;
constexpr float kSwipeLength = 9.0f;

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

void PadPlay::Reset() { *this = PadPlay{}; }

std::vector<PadTouch> PadPlay::Frame(Vec2 left, Vec2 right, Vec2 figure) {
    std::vector<PadTouch> out;
    Walk(left, figure, out);
    Swipe(right, figure, out);
    return out;
}

void PadPlay::Walk(Vec2 stick, Vec2 figure, std::vector<PadTouch>& out) {
    ++sinceTap_;
    if (tapDown_) {
        out.push_back({TouchPhase::Ended, kWalkFinger, lastTap_});
        tapDown_ = false;
        return;
    }
    const float tilt = std::fmin(Length(stick), 1.0f);
    Vec2 target;
    if (tilt >= kDeadZone) {
        const Vec2 way{stick.x / Length(stick), stick.y / Length(stick)};
        const float reach = kAhead + kMoreAhead * (tilt - kDeadZone) / (1.0f - kDeadZone);
        target = {figure.x + way.x * reach, figure.y + way.y * reach};
        const float moved = Length(target - lastTap_);
        if (walking_ && moved <= kRetapDistance && (sinceTap_ < kRetapFrames || moved < kNudge)) return;
        walking_ = true;
    } else {
        if (!walking_) return;
        // Let go: a tap on the figure itself stops it where it is (and is never a dash).
        walking_ = false;
        target = figure;
    }
    out.push_back({TouchPhase::Began, kWalkFinger, target});
    tapDown_ = true;
    lastTap_ = target;
    sinceTap_ = 0;
}

void PadPlay::Swipe(Vec2 stick, Vec2 figure, std::vector<PadTouch>& out) {
    const float tilt = Length(stick);
    if (swipeStep_ == 1) {
        out.push_back({TouchPhase::Moved, kSwipeFinger, swipeTo_});
        swipeStep_ = 2;
        return;
    }
    if (swipeStep_ == 2) {
        out.push_back({TouchPhase::Ended, kSwipeFinger, swipeTo_});
        swipeStep_ = 0;
        return;
    }
    if (tilt < kRest) armed_ = true;
    if (!armed_ || tilt < kFlick) return;
    armed_ = false;
    swipeFrom_ = figure;
    swipeTo_ = {figure.x + stick.x / tilt * kSwipeLength, figure.y + stick.y / tilt * kSwipeLength};
    out.push_back({TouchPhase::Began, kSwipeFinger, swipeFrom_});
    swipeStep_ = 1;
}

}  // namespace desktop
