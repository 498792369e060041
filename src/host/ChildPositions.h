#pragma once
#include <cstdint>
#include <vector>

#include "host/SceneObject.h"

namespace host {

// The world positions of a holder's children, worked out again only when something they depend
// on changed: a child's own place, the list of children, or any frame from the holder up to the
// root. A row of markers that stands still costs a comparison per child a frame, not a walk up
// the tree; the positions are those WorldPosition gives, to the bit.
class ChildPositions {
public:
    const std::vector<Vec2>& Of(const SceneObject& holder);

private:
    struct Frame {
        const SceneObject* object;
        Vec2 position, scale;
        float rotation;
    };
    bool Unchanged(const SceneObject& holder) const;
    void Measure(const SceneObject& holder);

    struct Child {
        const SceneObject* object;
        uint64_t local;  // its local position's bits
    };
    std::vector<Frame> frames_;  // the holder, then each parent up to the root
    std::vector<Child> children_;
    std::vector<Vec2> world_;
};

}  // namespace host
