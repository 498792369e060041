#include "host/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/ScreenStack.h"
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

namespace {

// Walks the canvas in the order the window paints it: siblings by sortOrder (ties in the order
// made), each parent under its children.
struct HitWalk {
    const Canvas& canvas;
    const Camera& cam;
    Vec2 p;
    const SceneObject* top;
    SceneObject* hit = nullptr;

    void Visit(SceneObject& o, bool inTop) {
        if (!o.ActiveSelf()) return;
        if (&o == top) {
            hit = nullptr;  // everything painted so far lies under the topmost screen
            inTop = true;
        }
        if (o.space == Space::Ui && o.blocksTouches && canvas.RectOf(o, cam).Contains(p) && InsideScrollViews(o, cam, canvas, p) &&
            (inTop || !canvas.screens || !canvas.screens->InOpenRowBelowTop(o)))
            hit = &o;
        VisitAll(o.Children(), inTop);
    }

    // Most siblings are made in the order they are painted: only the others are copied and sorted,
    // on top of the canvas's stack (the visits below push their own lists and take them off again).
    void VisitAll(const std::vector<SceneObject*>& objects, bool inTop) {
        if (std::is_sorted(objects.begin(), objects.end(), Below)) {
            for (SceneObject* c : objects) Visit(*c, inTop);
            return;
        }
        std::vector<SceneObject*>& stack = canvas.hitOrder;
        const size_t base = stack.size();
        stack.insert(stack.end(), objects.begin(), objects.end());
        SortStable(stack, base);
        for (size_t i = base; i < base + objects.size(); ++i) Visit(*stack[i], inTop);
        stack.resize(base);
    }

    // An insertion sort: stable like std::stable_sort, without its buffer, and quick on lists
    // that are nearly in order.
    static void SortStable(std::vector<SceneObject*>& v, size_t from) {
        for (size_t i = from + 1; i < v.size(); ++i) {
            SceneObject* x = v[i];
            size_t j = i;
            for (; j > from && Below(x, v[j - 1]); --j) v[j] = v[j - 1];
            v[j] = x;
        }
    }

    static bool Below(const SceneObject* a, const SceneObject* b) { return a->sortOrder < b->sortOrder; }
};

}  // namespace

SceneObject* Canvas::HitTest(const Scene& scene, const Camera& cam, Vec2 screenPx) const {
    const ScreenStack::Row* row = screens ? screens->Top() : nullptr;
    SceneObject* top = row ? ScreenStack::ScreenOf(*row) : nullptr;
    HitWalk walk{*this, cam, ScreenToCanvas(cam, screenPx), top};
    walk.VisitAll(scene.Roots(Space::Ui), false);
    if (walk.hit || !row || !row->modal) return walk.hit;
    return top;
}

}  // namespace host
