/*
 * Answers ray and overlap questions about the scene's colliders and reports when a trigger starts
 * to touch something. Colliders gathers the objects that have one, MeasureShape turns each into a
 * world-space circle or box, and the ray and overlap tests work on those shapes alone. Step
 * compares this frame's touching pairs with those of the step before and calls the handlers for
 * the new ones.
 */
#include "host/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

// The object must have a collider. A mirrored object has a negative scale, hence the absolute
// values.
Vec2 Physics::WorldSize(const SceneObject& o) {
    const Vec2 s = o.WorldScale();
    return {o.collider->size.x * std::fabs(s.x), o.collider->size.y * std::fabs(s.y)};
}

float Physics::WorldRadius(const SceneObject& o) {
    if (!o.collider) return 0.0f;
    if (o.collider->shape == Collider::Shape::Box) {
        const Vec2 size = WorldSize(o);
        return 0.5f * std::max(size.x, size.y);
    }
    const Vec2 s = o.WorldScale();
    // A circle stays a circle under uneven scale by taking the larger one: radius 1 at scale (2,
    // -3) gives 3.
    return o.collider->radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool Physics::ShapeOf(const SceneObject& o, Shape& out) {
    if (!o.collider || !o.collider->enabled || !o.ActiveInHierarchy()) return false;
    out = MeasureShape(o);
    return true;
}

Physics::Shape Physics::MeasureShape(const SceneObject& o) {
    Shape out;
    const Vec2 s = o.WorldScale();
    // The offset keeps the sign of the scale, so it flips with a mirrored object.
    out.center = o.WorldPosition() + Vec2{o.collider->offset.x * s.x, o.collider->offset.y * s.y};
    out.circle = o.collider->shape == Collider::Shape::Circle;
    if (out.circle) out.radius = WorldRadius(o);
    else out.half = WorldSize(o) * 0.5f;
    return out;
}

// Looks at each scene object once and carries on from there at the next call. This relies on the
// scene adding objects at the end, and on a collider being in place before its object is first
// scanned.
const std::vector<SceneObject*>& Physics::Colliders() {
    const auto& objects = scene_.Objects();
    for (; scannedObjects_ < objects.size(); ++scannedObjects_)
        if (objects[scannedObjects_]->collider) colliders_.push_back(objects[scannedObjects_].get());
    return colliders_;
}

// Distance along a unit ray to where it enters the shape; negative when it misses.
static float EnterDistance(Vec2 origin, Vec2 dir, bool circle, Vec2 center, Vec2 half, float radius) {
    if (circle) {
        const Vec2 m = origin - center;
        const float c = Dot(m, m) - radius * radius;
        if (c <= 0.0f) return 0.0f;
        // The nearer root of t*t + 2*b*t + c = 0. From (0, 0) along x to a circle at (5, 0) of
        // radius 2, b is -5, c is 21 and disc is 4, so the ray enters at 3. A positive b means it
        // is heading away.
        const float b = Dot(m, dir);
        const float disc = b * b - c;
        if (b > 0.0f || disc < 0.0f) return -1.0f;
        return -b - std::sqrt(disc);
    }
    // Narrows the ray to the stretch between both pairs of sides. Starting tMin at 0 gives 0 for a
    // ray from inside, and a miss for a box behind, whose tMax is negative.
    float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
    const float o[2] = {origin.x - center.x, origin.y - center.y};
    const float d[2] = {dir.x, dir.y};
    const float h[2] = {half.x, half.y};
    for (int axis = 0; axis < 2; ++axis) {
        // Parallel to this pair of sides: dividing would be meaningless, and the ray is between
        // them all along or not at all.
        if (std::fabs(d[axis]) < 1e-9f) {
            if (o[axis] < -h[axis] || o[axis] > h[axis]) return -1.0f;
            continue;
        }
        float t1 = (-h[axis] - o[axis]) / d[axis];
        float t2 = (h[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return -1.0f;
    }
    return tMin;
}

const std::vector<RaycastHit>& Physics::RaycastAll(Vec2 origin, Vec2 direction, float maxDistance) {
    std::vector<RaycastHit>& hits = hits_;
    hits.clear();
    const Vec2 dir = direction.Normalized();
    if (dir == Vec2{}) return hits;
    for (SceneObject* o : Colliders()) {
        Shape s;
        if (!ShapeOf(*o, s)) continue;
        const float t = EnterDistance(origin, dir, s.circle, s.center, s.half, s.radius);
        if (t < 0.0f || t > maxDistance) continue;
        hits.push_back({o, origin + dir * t, t});
    }
    // Nearest first, ties in collider order: an insertion sort is stable without a buffer.
    for (size_t i = 1; i < hits.size(); ++i) {
        const RaycastHit h = hits[i];
        size_t j = i;
        for (; j > 0 && h.distance < hits[j - 1].distance; --j) hits[j] = hits[j - 1];
        hits[j] = h;
    }
    return hits;
}

static bool Overlap(const Physics::Shape& a, const Physics::Shape& b);

bool Physics::IsTouching(const SceneObject& a, const SceneObject& b) const {
    Shape sa, sb;
    if (!ShapeOf(a, sa) || !ShapeOf(b, sb)) return false;
    return Overlap(sa, sb);
}

static bool Overlap(const Physics::Shape& a, const Physics::Shape& b) {
    if (a.circle && b.circle) {
        const float r = a.radius + b.radius;
        return Dot(a.center - b.center, a.center - b.center) <= r * r;
    }
    if (!a.circle && !b.circle) {
        return std::fabs(a.center.x - b.center.x) <= a.half.x + b.half.x &&
               std::fabs(a.center.y - b.center.y) <= a.half.y + b.half.y;
    }
    const Physics::Shape& c = a.circle ? a : b;
    const Physics::Shape& box = a.circle ? b : a;
    // The point of the box closest to the circle's centre. For a box at the origin with half sizes
    // (1, 1) and a circle at (3, 1) it is (1, 1), so a radius of 2 just touches.
    const Vec2 nearest{Clamp(c.center.x, box.center.x - box.half.x, box.center.x + box.half.x),
                       Clamp(c.center.y, box.center.y - box.half.y, box.center.y + box.half.y)};
    return Dot(c.center - nearest, c.center - nearest) <= c.radius * c.radius;
}

void Physics::OnTriggerEnter(SceneObject* object, ContactHandler handler) {
    handlers_[object].push_back(std::move(handler));
    // Makes Step work out the listeners again; its size check alone would notice only new
    // colliders.
    heard_.clear();
}

void Physics::Step() {
    if (handlers_.empty()) return;
    // Each active collider's shape once, and whether anyone listens to it. The lists are kept
    // between frames so a frame allocates nothing.
    live_.clear();
    int heard = 0, triggers = 0, heardTriggers = 0;
    const std::vector<SceneObject*>& colliders = Colliders();
    if (heard_.size() != colliders.size()) {
        heard_.clear();
        for (const SceneObject* o : colliders) heard_.push_back(handlers_.count(o) != 0);
    }
    for (size_t k = 0; k < colliders.size(); ++k) {
        SceneObject* o = colliders[k];
        if (!o->collider->enabled || !o->ActiveInHierarchy()) continue;
        const bool listened = heard_[k] != 0;
        const bool trigger = o->collider->isTrigger;
        live_.push_back({o, {}, listened, trigger});
        heard += listened;
        triggers += trigger;
        heardTriggers += listened && trigger;
    }
    // A pair needs a trigger and a listener between its two: a collider that no other live one
    // could pair with leaves the list (the others keep their order), so its place in the world
    // is not worked out and no pair with it is looked at.
    size_t kept = 0;
    for (Live& l : live_) {
        // How many others this one could pair with. With one listening non-trigger, two unheard
        // triggers and fifty plain walls, the listener has 2, each trigger has 1 and each wall has
        // 0, so three colliders are kept.
        const int partners = l.trigger && l.heard ? static_cast<int>(live_.size()) - 1
                             : l.trigger          ? heard
                             : l.heard            ? triggers
                                                  : heardTriggers;
        if (partners == 0) continue;
        l.shape = MeasureShape(*l.object);
        live_[kept++] = l;
    }
    live_.resize(kept);
    touchingNow_.clear();
    entered_.clear();
    const Live* live = live_.data();
    const size_t count = live_.size();
    for (size_t i = 0; i < count; ++i) {
        const Live& first = live[i];
        for (size_t j = i + 1; j < count; ++j) {
            const Live& second = live[j];
            // Still needed after the thinning: two unheard triggers may both be kept for the sake
            // of a third collider.
            if (!first.trigger && !second.trigger) continue;
            if (!first.heard && !second.heard) continue;
            if (!Overlap(first.shape, second.shape)) continue;
            SceneObject* a = first.object;
            SceneObject* b = second.object;
            // Always in collider order, which does not change, so the same two objects give the
            // same key in every step.
            const Pair pair{a, b};
            touchingNow_.push_back(pair);
            if (!std::binary_search(touching_.begin(), touching_.end(), pair)) entered_.push_back({a, b});
        }
    }
    // The next step's binary search needs the list sorted.
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touching_.swap(touchingNow_);
    // Handlers run after the scan: they may move or hide objects.
    for (auto [a, b] : entered_) {
        if (auto it = handlers_.find(a); it != handlers_.end())
            for (auto& h : it->second) h(*b);
        if (auto it = handlers_.find(b); it != handlers_.end())
            for (auto& h : it->second) h(*a);
    }
}

}  // namespace host
