/*
 * Gives the world positions of a holder's children, measured again only when something they were
 * measured from has changed. Each request compares the holder, its ancestors and its children with
 * what the last measurement noted. One holder is remembered at a time, so alternating between two
 * measures on every call.
 */
#include "host/ChildPositions.h"

#include <bit>
#include <cstdint>

namespace host {

namespace {

// Bit for bit: -0 and 0 place a child alike but need not give the same sum, and NaN is never equal.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
uint64_t Bits(Vec2 v) { return std::bit_cast<uint64_t>(v); }
bool Same(Vec2 a, Vec2 b) { return Bits(a) == Bits(b); }

}  // namespace

bool ChildPositions::Unchanged(const SceneObject& holder) const {
    size_t i = 0;
    for (const SceneObject* f = &holder; f; f = f->Parent(), ++i) {
        // The chain is longer than the one noted; before the first measurement nothing is noted,
        // so this also forces that one.
        if (i == frames_.size()) return false;
        const Frame& seen = frames_[i];
        if (seen.object != f || !Same(seen.position, f->localPosition) || !Same(seen.scale, f->localScale) ||
            !Same(seen.rotation, f->rotation))
            return false;
    }
    // The chain now ends sooner than the one noted.
    if (i != frames_.size()) return false;
    const std::vector<SceneObject*>& children = holder.Children();
    const size_t count = children.size();
    if (count != children_.size()) return false;
    const SceneObject* const* now = children.data();
    const Child* seen = children_.data();
    // Order counts too: the positions are listed in child order, so two swapped siblings need a
    // new measurement.
    for (size_t c = 0; c < count; ++c)
        if (now[c] != seen[c].object || Bits(now[c]->localPosition) != seen[c].local) return false;
    return true;
}

void ChildPositions::Measure(const SceneObject& holder) {
    frames_.clear();
    for (const SceneObject* f = &holder; f; f = f->Parent())
        frames_.push_back({f, f->localPosition, f->localScale, f->rotation});
    children_.clear();
    world_.clear();
    for (const SceneObject* c : holder.Children()) {
        children_.push_back({c, Bits(c->localPosition)});
        world_.push_back(c->WorldPosition());
    }
}

// The reference is to the one kept list, which the next measurement overwrites.
const std::vector<Vec2>& ChildPositions::Of(const SceneObject& holder) {
    if (!Unchanged(holder)) Measure(holder);
    return world_;
}

}  // namespace host
