/*
 * Spares redraws by reusing the last drawn transform while a new one would look the same. Settle
 * keeps that state between frames and asks FarthestDrift how many pixels apart the two put a world
 * point.
 */
#include "ViewHold.h"

#include <cmath>
#include <limits>

namespace desktop {

namespace {

bool Same(const Affine& p, const Affine& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

}  // namespace

float FarthestDrift(const Affine& from, const Affine& to, float x, float y, float w, float h) {
    const float det = to.a * to.d - to.b * to.c;
    if (!(std::fabs(det) > 0.0f)) return std::numeric_limits<float>::infinity();
    // The drift is affine in the point, so it is largest at a corner.
    float farthest = 0.0f;
    for (const Vec2 s : {Vec2{x, y}, Vec2{x + w, y}, Vec2{x, y + h}, Vec2{x + w, y + h}}) {
        const float sx = s.x - to.tx, sy = s.y - to.ty;
        // Undoes `to`, giving the world point it shows at this corner.
        const Vec2 world{(to.d * sx - to.c * sy) / det, (to.a * sy - to.b * sx) / det};
        const Vec2 p = from.Apply(world), q = to.Apply(world);
        const float apart = std::hypot(p.x - q.x, p.y - q.y);
        if (!(apart <= farthest)) farthest = apart;  // a NaN stays
    }
    return std::isnan(farthest) ? std::numeric_limits<float>::infinity() : farthest;
}

const Affine& ViewHold::Settle(const Affine& truth, float x, float y, float w, float h) {
    const bool still = holding_ && Same(truth, lastTruth_);
    // Drift is measured from drawn_, not lastTruth_, so creeps add up: at 0.01 pixels a frame the
    // first is held, the second (0.02, over 1/64) is drawn.
    if (!holding_ || still || !(FarthestDrift(drawn_, truth, x, y, w, h) < kInvisible)) drawn_ = truth;
    holding_ = true;
    lastTruth_ = truth;
    return drawn_;
}

}  // namespace desktop
