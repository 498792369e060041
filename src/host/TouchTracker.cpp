#include "host/TouchTracker.h"

#include <algorithm>
#include <cmath>

#include "host/GameTime.h"
#include "host/ScreenStack.h"
#include "host/Scrolling.h"

namespace host {

namespace {

constexpr float kDragSlop = 12.0f;        // canvas units a finger moves before it drags a view
constexpr float kWheelSpeed = 700.0f;     // canvas units per second a wheel notch adds
constexpr float kMostWheelSpeed = 3500.0f;

bool Within(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

TouchTracker::Finger* TouchTracker::Get(int finger) {
    for (Finger& f : fingers_)
        if (f.id == finger && !f.up) return &f;
    return nullptr;
}

SceneObject* TouchTracker::ViewUnder(Vec2 px) const {
    SceneObject* view = ScrollViewAt(scene_, camera_, canvas_, px);
    if (!view) return nullptr;
    // Only a view of the topmost screen moves: one under a pop-up is out of reach.
    const ScreenStack::Row* top = canvas_.screens ? canvas_.screens->Top() : nullptr;
    return !top || Within(view, ScreenStack::ScreenOf(*top)) ? view : nullptr;
}

void TouchTracker::Down(int finger, Vec2 px) {
    if (Get(finger)) return;  // a repeated down for a held finger changes nothing
    Finger f{finger, px, px};
    f.control = canvas_.HitTest(scene_, camera_, px);
    // Only a finger that belongs to a control can drag a view: play never sees it either way.
    if (f.control) f.view = ViewUnder(px);
    if (f.view) {
        f.view->scroll->velocity = 0.0f;  // a touch catches a list still moving
        f.view->scroll->dragging = true;
    }
    fingers_.push_back(f);
}

void TouchTracker::Drag(Finger& f, Vec2 px) {
    if (!f.view) return;
    const float ppu = canvas_.PixelsPerUnit(camera_);
    if (!f.scrolling && std::fabs(px.y - f.downAt.y) / ppu > kDragSlop) f.scrolling = true;
    if (!f.scrolling) return;
    const float dy = (px.y - f.at.y) / ppu;
    ScrollBy(*f.view, dy);
    f.frameDy += dy;
}

void TouchTracker::Move(int finger, Vec2 px) {
    if (Finger* f = Get(finger)) {
        Drag(*f, px);
        f->moved = f->moved || !(f->at == px);
        f->at = px;
    }
}

void TouchTracker::Up(int finger, Vec2 px) {
    if (Finger* f = Get(finger)) {
        Drag(*f, px);
        f->at = px;
        f->up = true;
        if (f->view) {
            f->view->scroll->dragging = false;
            f->view->scroll->velocity = f->scrolling ? f->speed : 0.0f;
        }
    }
}

void TouchTracker::CancelAll() {
    for (Finger& f : fingers_) {
        f.up = true;
        f.canceled = true;
        if (f.view) f.view->scroll->dragging = false;
    }
}

void TouchTracker::Wheel(Vec2 px, float notches) {
    SceneObject* view = ViewUnder(px);
    if (!view || !std::isfinite(notches)) return;
    view->scroll->velocity = std::clamp(view->scroll->velocity - notches * kWheelSpeed, -kMostWheelSpeed, kMostWheelSpeed);
}

std::vector<Touch> TouchTracker::Flush() {
    StepScrolls(scene_, GameTime::kFrame);
    std::vector<Touch> touches;
    std::vector<Finger> kept;
    for (Finger& f : fingers_) {
        f.speed = 0.5f * f.speed + 0.5f * f.frameDy / GameTime::kFrame;
        f.frameDy = 0.0f;
        const bool own = f.control == nullptr;  // fingers on controls are not play's
        if (!f.beganSent) {
            // The same finger's next tap, come before its last one ended (two taps between two
            // frames), waits a frame: play would take the two for one finger, the first tap's
            // end measured from the second's start.
            if (std::any_of(kept.begin(), kept.end(), [&f](const Finger& k) { return k.id == f.id; })) {
                kept.push_back(f);
                continue;
            }
            // A finger that came down and went up between two frames still begins first, then ends.
            if (own && !f.canceled) touches.push_back({f.id, TouchPhase::Began, f.downAt, std::nullopt});
            f.beganSent = true;
            f.moved = !(f.at == f.downAt);
            if (!f.canceled) { kept.push_back(f); continue; }
        } else if (f.up) {
            if (own) touches.push_back({f.id, f.canceled ? TouchPhase::Canceled : TouchPhase::Ended, f.at, std::nullopt});
            // A tap clicks the control it came down on when it is lifted over that same control.
            if (!own && !f.canceled && !f.scrolling && f.control->ActiveInHierarchy() &&
                canvas_.HitTest(scene_, camera_, f.at) == f.control)
                clicks_.push_back(f.control);
            continue;
        } else {
            if (own) touches.push_back({f.id, f.moved ? TouchPhase::Moved : TouchPhase::Stationary, f.at, std::nullopt});
            f.moved = false;
        }
        kept.push_back(f);
    }
    fingers_ = std::move(kept);
    return touches;
}

std::vector<SceneObject*> TouchTracker::TakeClicks() {
    std::vector<SceneObject*> c;
    c.swap(clicks_);
    return c;
}

void TouchTracker::FireClicks() {
    for (SceneObject* control : TakeClicks())
        if (control->onClick) control->onClick();
}

const SceneObject* TouchTracker::Pressed() const {
    for (const Finger& f : fingers_)
        // Only what acts gives under the finger: a panel or a screen's background held stays still.
        if (f.control && f.control->onClick && !f.up && !f.scrolling && canvas_.HitTest(scene_, camera_, f.at) == f.control)
            return f.control;
    return nullptr;
}

}  // namespace host
