#pragma once
#include "Painter.h"

namespace desktop {

// The world's transform as last drawn, kept while the camera creeps toward rest by amounts no one
// could see: each creep of a ten-thousandth of a pixel moved the whole hall and redrew it every frame.
class ViewHold {
public:
    static constexpr float kInvisible = 1.0f / 64.0f;  // pixels, anywhere in the area

    // The transform to draw with this frame: the one drawn last while `truth` stays within
    // kInvisible of it over the rectangle (x, y, w, h) of the screen, else `truth`, and `truth`
    // itself once it stood still for a frame (a camera at rest draws exactly where it is).
    const Affine& Settle(const Affine& truth, float x, float y, float w, float h);
    void Forget() { holding_ = false; }

private:
    bool holding_ = false;
    Affine drawn_, lastTruth_;
};

// The farthest two transforms put the same point apart, over what `to` shows in the rectangle of
// the screen (pixels; infinite when `to` shows no area).
float FarthestDrift(const Affine& from, const Affine& to, float x, float y, float w, float h);

}  // namespace desktop
