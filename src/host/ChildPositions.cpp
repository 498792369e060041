#include "host/ChildPositions.h"

#include <bit>
#include <cstdint>

namespace host {

namespace {

// Bit for bit: -0 and 0 place a child alike but need not give the same sum, and NaN is never equal.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(Vec2 a, Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }

}  // namespace

bool ChildPositions::Unchanged(const SceneObject& holder) const {
    size_t i = 0;
    for (const SceneObject* f = &holder; f; f = f->Parent(), ++i) {
        if (i == frames_.size()) return false;
        const Frame& seen = frames_[i];
        if (seen.object != f || !Same(seen.position, f->localPosition) || !Same(seen.scale, f->localScale) ||
            !Same(seen.rotation, f->rotation))
            return false;
    }
    if (i != frames_.size()) return false;
    const std::vector<SceneObject*>& children = holder.Children();
    if (children.size() != children_.size()) return false;
    for (size_t c = 0; c < children.size(); ++c)
        if (children[c] != children_[c] || !Same(children[c]->localPosition, locals_[c])) return false;
    return true;
}

void ChildPositions::Measure(const SceneObject& holder) {
    frames_.clear();
    for (const SceneObject* f = &holder; f; f = f->Parent())
        frames_.push_back({f, f->localPosition, f->localScale, f->rotation});
    children_.assign(holder.Children().begin(), holder.Children().end());
    locals_.clear();
    world_.clear();
    for (const SceneObject* c : children_) {
        locals_.push_back(c->localPosition);
        world_.push_back(c->WorldPosition());
    }
}

const std::vector<Vec2>& ChildPositions::Of(const SceneObject& holder) {
    if (!Unchanged(holder)) Measure(holder);
    return world_;
}

}  // namespace host
