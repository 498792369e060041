/*
 * Moves the content of scroll views and finds the view under a point. A drag calls ScrollBy
 * directly, while a view let go keeps a velocity that StepScrolls feeds through the same ScrollBy.
 * Both paths therefore share one limit: the content's anchoredPosition.y stays between 0 and
 * ScrollRange.
 */
#include "host/Scrolling.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr float kKeptPerFrame = 0.94f;  // of the speed, each 1/60 s
constexpr float kStopSpeed = 8.0f;      // canvas units per second

}  // namespace

float ScrollRange(const SceneObject& view) {
    const SceneObject* content = view.scroll ? view.scroll->content : nullptr;
    if (!content || !content->rect || !view.rect) return 0.0f;
    return std::max(0.0f, content->rect->size.y - view.rect->size.y);
}

void ScrollBy(SceneObject& view, float dy) {
    SceneObject* content = view.scroll ? view.scroll->content : nullptr;
    if (!content || !content->rect || !std::isfinite(dy)) return;
    float& y = content->rect->anchoredPosition.y;
    // With content 900 high in a view of 600 the range is 300, so 280 plus 50 ends at 300; shorter
    // content stays at 0.
    y = std::clamp(y + dy, 0.0f, ScrollRange(view));
}

SceneObject* ScrollViewAt(const Scene& scene, const Camera& cam, const Canvas& canvas, Vec2 screenPx) {
    const Vec2 p = canvas.ScreenToCanvas(cam, screenPx);
    // Later matches overwrite earlier ones, so the last in Objects() order wins.
    SceneObject* hit = nullptr;
    for (const auto& o : scene.Objects())
        if (o->scroll && o->space == Space::Ui && o->ActiveInHierarchy() && canvas.RectOf(*o, cam).Contains(p) &&
            InsideScrollViews(*o, cam, canvas, p))
            hit = o.get();
    return hit;
}

void StepScrolls(const Scene& scene, float dt) {
    const float frames = dt * 60.0f;
    for (const auto& o : scene.Objects()) {
        if (!o->scroll || o->scroll->dragging || o->scroll->velocity == 0.0f) continue;
        ScrollView& s = *o->scroll;
        ScrollBy(*o, s.velocity * dt);
        // Scaled by elapsed time: two steps of 1/60 s or one of 1/30 s both keep 0.8836 of the
        // speed.
        s.velocity *= std::pow(kKeptPerFrame, frames);
        const float y = s.content && s.content->rect ? s.content->rect->anchoredPosition.y : 0.0f;
        // Stops when slow, or against either end.
        if (std::fabs(s.velocity) < kStopSpeed || (y <= 0.0f && s.velocity < 0.0f) ||
            (y >= ScrollRange(*o) && s.velocity > 0.0f))
            s.velocity = 0.0f;
    }
}

bool InsideScrollViews(const SceneObject& o, const Camera& cam, const Canvas& canvas, Vec2 canvasPoint) {
    // Starts at the parent, so a view is not tested against its own rectangle.
    for (const SceneObject* a = o.Parent(); a; a = a->Parent())
        if (a->scroll && !canvas.RectOf(*a, cam).Contains(canvasPoint)) return false;
    return true;
}

}  // namespace host
