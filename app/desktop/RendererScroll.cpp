// A scrolling view's content is drawn in its own pixels, at a whole-pixel offset from them: the
// painter then copies the list as it scrolls instead of drawing it again (ScrollCache.cpp).
#include <cmath>

#include "Renderer.h"

namespace desktop {

using host::SceneObject;

bool Renderer::IsScrollContent(const SceneObject& o) {
    const SceneObject* view = o.Parent();
    return view && view->scroll && view->scroll->content == &o;
}

// Whether a scrolling view lies under the object: its face is one colour then.
bool Renderer::HoldsList(const SceneObject& o) {
    const auto it = holdsList_.find(&o);
    if (it != holdsList_.end()) return it->second;
    bool holds = false;
    for (const SceneObject* c : o.Children()) holds = holds || c->scroll || HoldsList(*c);
    holdsList_.emplace(&o, holds);
    return holds;
}

// The content's children, drawn where they would be unscrolled, and the scroll rounded to
// whole pixels as the painter's offset: the list's own pixels do not change as it scrolls (a
// list at rest lands within half a pixel of where it would, a scrolling one moves by whole pixels).
void Renderer::DrawScrolled(const SceneObject& content, const Affine& m, float alpha) {
    if (painter_.InScrolled() || !content.rect) {  // a list in a list scrolls with the outer one
        for (const SceneObject* c : Ordered(content.Children())) DrawUi(*c, m, alpha);
        return;
    }
    // Drawn with the scroll set aside for the while: the children's places follow their parents'.
    float& scroll = const_cast<SceneObject&>(content).rect->anchoredPosition.y;
    const float scrolled = scroll;
    const Affine toScreen = canvasToScreen_ * m;
    const float at = toScreen.Apply(host_->canvas.PivotPosition(content, host_->camera)).y;
    scroll = 0.0f;
    const float home = toScreen.Apply(host_->canvas.PivotPosition(content, host_->camera)).y;
    const int dy = static_cast<int>(std::lround(at - home));
    painter_.BeginScrolled(0, dy);
    const Ring before = ring_;
    ring_.seen = false;
    for (const SceneObject* c : Ordered(content.Children())) DrawUi(*c, m, alpha);
    painter_.EndScrolled();
    scroll = scrolled;
    if (ring_.seen) ring_.m = Affine::Translate({0.0f, static_cast<float>(dy)}) * ring_.m;
    else ring_ = before;
}

}  // namespace desktop
