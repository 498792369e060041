#pragma once
#include <vector>

#include "host/Input.h"
#include "host/SceneObject.h"

namespace host {
class ScreenStack;
}

namespace host {

struct Rect {
    Vec2 min{};
    Vec2 max{};
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
};

// The UI canvas scales to the screen's height: it is referenceResolution.y units tall and as wide
// as the screen's aspect makes it. Canvas units have their origin at the centre, y up.
struct Canvas {
    Vec2 referenceResolution{800.0f, 1000.0f};
    // The open screens: with one up, only its controls and what is drawn over it take a tap.
    const ScreenStack* screens = nullptr;

    Vec2 Size(const Camera& cam) const { return {referenceResolution.y * cam.Aspect(), referenceResolution.y}; }
    float PixelsPerUnit(const Camera& cam) const { return static_cast<float>(cam.pixelHeight) / referenceResolution.y; }
    Vec2 ScreenToCanvas(const Camera& cam, Vec2 px) const {
        const float ppu = PixelsPerUnit(cam);
        return {(px.x - 0.5f * cam.pixelWidth) / ppu, (px.y - 0.5f * cam.pixelHeight) / ppu};
    }
    Vec2 CanvasToScreen(const Camera& cam, Vec2 c) const {
        const float ppu = PixelsPerUnit(cam);
        return {c.x * ppu + 0.5f * cam.pixelWidth, c.y * ppu + 0.5f * cam.pixelHeight};
    }

    // Where a UI object's pivot sits, and its rectangle, in canvas units.
    Vec2 PivotPosition(const SceneObject& o, const Camera& cam) const;
    Rect RectOf(const SceneObject& o, const Camera& cam) const;

    // The control drawn topmost under a screen point, or null. With a screen of the stack open, a
    // point beside its controls gives the screen itself (a modal one): the tap goes no further.
    SceneObject* HitTest(const Scene& scene, const Camera& cam, Vec2 screenPx) const;

    // The hit test's siblings in painting order, a stack of lists kept between touches so that a
    // touch allocates nothing.
    mutable std::vector<SceneObject*> hitOrder;
};

}  // namespace host
