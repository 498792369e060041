#include "host/TouchTracker.h"

#include <algorithm>

namespace host {

TouchTracker::Finger* TouchTracker::Get(int finger) {
    for (Finger& f : fingers_)
        if (f.id == finger && !f.up) return &f;
    return nullptr;
}

bool TouchTracker::IsDown(int finger) const {
    for (const Finger& f : fingers_)
        if (f.id == finger && !f.up) return true;
    return false;
}

void TouchTracker::Down(int finger, Vec2 px) {
    if (Get(finger)) return;  // a repeated down for a held finger changes nothing
    Finger f{finger, px, px};
    f.control = canvas_.HitTest(scene_, camera_, px);
    fingers_.push_back(f);
}

void TouchTracker::Move(int finger, Vec2 px) {
    if (Finger* f = Get(finger)) {
        f->moved = f->moved || !(f->at == px);
        f->at = px;
    }
}

void TouchTracker::Up(int finger, Vec2 px) {
    if (Finger* f = Get(finger)) {
        f->at = px;
        f->up = true;
    }
}

void TouchTracker::CancelAll() {
    for (Finger& f : fingers_) {
        f.up = true;
        f.canceled = true;
    }
}

std::vector<Touch> TouchTracker::Flush() {
    std::vector<Touch> touches;
    std::vector<Finger> kept;
    for (Finger& f : fingers_) {
        const bool own = f.control == nullptr;  // fingers on controls are not play's
        if (!f.beganSent) {
            // A finger that came down and went up between two frames still begins first, then ends.
            if (own && !f.canceled) touches.push_back({f.id, TouchPhase::Began, f.downAt, std::nullopt});
            f.beganSent = true;
            f.moved = !(f.at == f.downAt);
            if (!f.canceled) { kept.push_back(f); continue; }
        } else if (f.up) {
            if (own) touches.push_back({f.id, f.canceled ? TouchPhase::Canceled : TouchPhase::Ended, f.at, std::nullopt});
            // A tap clicks the control it came down on when it is lifted over that same control.
            if (!own && !f.canceled && f.control->ActiveInHierarchy() &&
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
        if (f.control && !f.up && canvas_.HitTest(scene_, camera_, f.at) == f.control) return f.control;
    return nullptr;
}

}  // namespace host
