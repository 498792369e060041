#include "host/Canvas.h"

#include <cmath>

#include "host/Scrolling.h"

namespace host {

static Rect ParentRect(const SceneObject& o, const Canvas& canvas, const Camera& cam) {
    if (const SceneObject* p = o.Parent()) return canvas.RectOf(*p, cam);
    const Vec2 size = canvas.Size(cam);
    return {size * -0.5f, size * 0.5f};
}

Vec2 Canvas::PivotPosition(const SceneObject& o, const Camera& cam) const {
    const Vec2 parentScale = o.Parent() ? o.Parent()->WorldScale() : Vec2{1.0f, 1.0f};
    if (o.rect) {
        const Rect pr = ParentRect(o, *this, cam);
        const Vec2 size = pr.Size();
        const Vec2 anchorPoint = pr.min + Vec2{o.rect->anchor.x * size.x, o.rect->anchor.y * size.y};
        return anchorPoint + Vec2{o.rect->anchoredPosition.x * parentScale.x, o.rect->anchoredPosition.y * parentScale.y};
    }
    const Vec2 origin = o.Parent() ? PivotPosition(*o.Parent(), cam) : Vec2{};
    return origin + Vec2{o.localPosition.x * parentScale.x, o.localPosition.y * parentScale.y};
}

Rect Canvas::RectOf(const SceneObject& o, const Camera& cam) const {
    const Vec2 pivotPos = PivotPosition(o, cam);
    Vec2 size{};
    Vec2 pivot{0.5f, 0.5f};
    if (o.rect) { size = o.rect->size; pivot = o.rect->pivot; }
    else if (o.image) { size = o.image->size; pivot = o.image->pivot; }
    const Vec2 scale = o.WorldScale();
    size = {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
    const Vec2 min = pivotPos - Vec2{pivot.x * size.x, pivot.y * size.y};
    return {min, min + size};
}

SceneObject* Canvas::HitTest(const Scene& scene, const Camera& cam, Vec2 screenPx) const {
    const Vec2 p = ScreenToCanvas(cam, screenPx);
    // Later objects are drawn over earlier ones, so the last hit wins: walked from the last.
    const std::vector<SceneObject*>& controls = scene.Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        SceneObject* o = *it;
        if (!o->blocksTouches || !o->ActiveInHierarchy()) continue;
        if (RectOf(*o, cam).Contains(p) && InsideScrollViews(*o, cam, *this, p)) return o;
    }
    return nullptr;
}

}  // namespace host
