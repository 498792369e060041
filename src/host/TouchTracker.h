#pragma once
#include <vector>

#include "host/Canvas.h"
#include "host/Input.h"

namespace host {

// Turns pointer and finger events that arrive between frames into one touch per finger per frame
// (began, moved, stationary, ended), and taps on controls into clicks. A finger that comes down on
// a control belongs to that control: play never sees it, and lifting it over the same control
// clicks it. A finger on a control inside a scrolling view that moves far enough up or down
// drags the view instead and clicks nothing; let go, the view carries on and slows down.
// Positions are game-area pixels, origin bottom-left, y up.
class TouchTracker {
public:
    TouchTracker(const Scene& scene, const Camera& camera, const Canvas& canvas)
        : scene_(scene), camera_(camera), canvas_(canvas) {}

    void Down(int finger, Vec2 px);
    void Move(int finger, Vec2 px);
    void Up(int finger, Vec2 px);
    void CancelAll();  // focus lost: every finger is let go without a click
    // A mouse wheel over a scrolling view: notches up (positive) bring earlier items into view.
    void Wheel(Vec2 px, float notches);

    // The touches of the next frame; clicks of taps that ended this frame wait in PendingClicks.
    std::vector<Touch> Flush();
    // Controls tapped in the last Flush, to be clicked after the frame has seen the touches.
    std::vector<SceneObject*> TakeClicks();
    void FireClicks();

    // The control under a finger that came down on it and is still held (drawn pressed).
    const SceneObject* Pressed() const;

private:
    struct Finger {
        int id;
        Vec2 downAt;
        Vec2 at;
        bool beganSent = false;
        bool moved = false;
        bool up = false;
        bool canceled = false;
        SceneObject* control = nullptr;  // the control it came down on, if any
        SceneObject* view = nullptr;     // the scrolling view it came down in, if any
        bool scrolling = false;          // dragging the view: no click
        float frameDy = 0.0f;            // canvas units dragged since the last frame
        float speed = 0.0f;              // canvas units per second, smoothed
    };
    void Drag(Finger& f, Vec2 px);
    Finger* Get(int finger);

    const Scene& scene_;
    const Camera& camera_;
    const Canvas& canvas_;
    std::vector<Finger> fingers_;
    std::vector<SceneObject*> clicks_;
};

}  // namespace host
