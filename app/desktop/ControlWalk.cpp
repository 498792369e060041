/*
 * Lists the controls a tap would reach, steps from one to another, and gives the point where a
 * press lands. It keeps no state: the caller holds the highlighted control and passes a freshly
 * built list for each step. Distances are measured in canvas units with y upwards; screen pixels
 * serve for hit tests and presses.
 */
#include "ControlWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace desktop {

using host::SceneObject;
using host::Vec2;

namespace {

constexpr float kRow = 24.0f;  // canvas units: centres closer in height than this share a row

Vec2 CentreOf(const SceneObject& o, const host::Camera& camera, const host::Canvas& canvas) {
    return canvas.RectOf(o, camera).Center();
}

}  // namespace

// The same point PressableControls probes, so a control it lists is the one a press there hits
// while the scene is unchanged.
Vec2 PressPoint(const SceneObject& control, const host::Camera& camera, const host::Canvas& canvas) {
    return canvas.CanvasToScreen(camera, CentreOf(control, camera, canvas));
}

std::vector<SceneObject*> PressableControls(const host::Scene& scene, const host::Camera& camera, const host::Canvas& canvas) {
    struct Found {
        SceneObject* o;
        Vec2 at;
    };
    std::vector<Found> found;
    for (const auto& o : scene.Objects()) {
        if (o->space != host::Space::Ui || !o->blocksTouches || !o->onClick || !o->ActiveInHierarchy()) continue;
        const Vec2 at = CentreOf(*o, camera, canvas);
        if (canvas.HitTest(scene, camera, canvas.CanvasToScreen(camera, at)) == o.get()) found.push_back({o.get(), at});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (std::fabs(a.at.y - b.at.y) >= kRow) return a.at.y > b.at.y;
        return a.at.x < b.at.x;
    });
    std::vector<SceneObject*> out;
    for (const Found& f : found) out.push_back(f.o);
    return out;
}

SceneObject* WalkControls(const std::vector<SceneObject*>& controls, const SceneObject* from, WalkStep step,
                          const host::Camera& camera, const host::Canvas& canvas) {
    if (controls.empty()) return nullptr;
    // Looked up by address before any use, so a control that has left the list is not read.
    const auto at = std::find(controls.begin(), controls.end(), from);
    const bool backwards = step == WalkStep::Up || step == WalkStep::Left || step == WalkStep::Previous;
    if (at == controls.end()) return backwards ? controls.back() : controls.front();
    const size_t k = static_cast<size_t>(at - controls.begin()), n = controls.size();
    if (step == WalkStep::Next) return controls[(k + 1) % n];
    // Adding n first keeps the unsigned index from wrapping below zero: k = 0 of 5 gives 4.
    if (step == WalkStep::Previous) return controls[(k + n - 1) % n];
    // The nearest control that way, going straight counting for more than going aside.
    const Vec2 here = CentreOf(*from, camera, canvas);
    const Vec2 way = step == WalkStep::Up     ? Vec2{0, 1}
                     : step == WalkStep::Down ? Vec2{0, -1}
                     : step == WalkStep::Left ? Vec2{-1, 0}
                                              : Vec2{1, 0};
    // The current control is the fallback, so a step with nothing that way stays put.
    SceneObject* best = controls[k];
    float bestCost = std::numeric_limits<float>::infinity();
    for (SceneObject* c : controls) {
        const Vec2 d = CentreOf(*c, camera, canvas) - here;
        // The dot product is the distance along the step, the cross product the distance off its
        // line.
        const float ahead = d.x * way.x + d.y * way.y, aside = std::fabs(d.x * way.y - d.y * way.x);
        // Drops the control itself, at 0 ahead, and those too far to the side: 10 ahead allows up
        // to 54 aside.
        if (ahead < 1.0f || aside > 3.0f * ahead + kRow) continue;
        // One 100 straight ahead costs 100 and beats one 60 ahead and 30 aside, at 120. Equal
        // costs keep the earlier in the list.
        const float cost = ahead + 2.0f * aside;
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    return best;
}

}  // namespace desktop
