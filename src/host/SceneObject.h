#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Math.h"

namespace host {

// World objects are seen through the camera; UI objects sit on the canvas (units of the reference resolution).
enum class Space { World, Ui };

struct Text {
    std::string text;
    float fontSize = 36.0f;
    enum class Align { Left, Center, Right } align = Align::Center;
    bool bold = false;
    // The room it may fill: a width in canvas units (0: what its panel leaves it) and lines;
    // a longer text wraps, then shrinks, to fit.
    float boxWidth = 0.0f;
    int maxLines = 1;

    // Headless estimate of the rendered size, in the object's own units per font unit.
    Vec2 RenderedBounds() const;
};

struct Image {
    enum class Fill { None, Horizontal, Vertical, Radial360 };
    std::string sprite;          // procedural picture name ("circle", "roundrect", "ring", ...)
    Fill fill = Fill::None;
    float fillAmount = 1.0f;
    Vec2 size{1.0f, 1.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 naturalSize{100.0f, 100.0f};  // the picture's own pixel size
    Vec2 naturalPivot{50.0f, 50.0f};   // the picture's own pivot, in its pixels
};

// Headless animators only record; the window draws clips from State, triggers and clips.
struct Animator {
    int state = 0;
    int defaultState = 0;
    // Counts per name, not a list: an animator fires for as long as the game runs.
    std::map<std::string, int> triggerCounts;
    std::string lastTrigger;
    uint64_t triggersFired = 0;
    std::string clip;                   // last clip played
    int clipPlays = 0;
    bool clipPlaying = false;

    void SetState(int s) { if (s != state) { state = s; Changed(); } }
    void SetTrigger(const std::string& name) {
        ++triggerCounts[name];
        lastTrigger = name;
        ++triggersFired;
        Changed();
    }
    void Play(const std::string& name) { clip = name; ++clipPlays; clipPlaying = true; Changed(); }
    void Stop() { clipPlaying = false; }
    int TriggerCount(const std::string& name) const;
    void Restart() { state = defaultState; clipPlaying = false; Changed(); }
    // Game seconds since the last change of state, trigger or clip.
    float Elapsed() const { return clock_ ? static_cast<float>(*clock_ - changedAt_) : 0.0f; }

private:
    friend class Scene;
    // The change is stamped on the scene's clock, so that a frame need not visit every animator;
    // until the scene has seen it, an animator has no time behind it.
    void Changed() { changedAt_ = clock_ ? *clock_ : 0.0; }
    const double* clock_ = nullptr;
    double changedAt_ = 0.0;
};

struct Collider {
    enum class Shape { Box, Circle } shape = Shape::Box;
    Vec2 size{1.0f, 1.0f};  // box, in local units
    float radius = 0.5f;     // circle, in local units
    Vec2 offset{};
    bool isTrigger = false;
    bool enabled = true;
};

// UI layout: the pivot sits at anchor (fraction of the parent rect) + anchoredPosition.
struct RectLayout {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
};

// A trail behind a moving object; the window keeps the points.
struct Trail {
    bool emitting = false;
    int clears = 0;
    float time = 0.25f;
    float width = 0.2f;
};

class SceneObject;

// A UI view whose content child moves up and down under a drag or a wheel, within the content's
// height; the window draws and hit-tests the content only inside the view's rectangle.
struct ScrollView {
    SceneObject* content = nullptr;
    float velocity = 0.0f;  // canvas units per second once a drag is let go
    bool dragging = false;
};

class SceneObject {
public:
    std::string name;
    std::string tag;
    Space space = Space::World;

    Vec2 localPosition{};
    Vec2 localScale{1.0f, 1.0f};
    float rotation = 0.0f;  // degrees, counter-clockwise
    Color color{};
    int sortOrder = 0;      // drawing order among siblings' subtrees (higher on top)
    std::string shape;      // what the window draws for this object ("" draws nothing of its own)

    std::optional<Text> text;
    std::optional<Image> image;
    std::optional<Animator> animator;
    std::optional<Collider> collider;
    std::optional<RectLayout> rect;
    std::optional<Trail> trail;
    std::optional<ScrollView> scroll;
    std::optional<float> groupAlpha;  // opacity group: multiplies the alpha of the whole subtree

    // Controls: a touch that begins or ends on a blocking object does not reach play.
    bool blocksTouches = false;
    std::function<void()> onClick;

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    SceneObject* Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    SceneObject* FindChild(const std::string& childName) const;

    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    // Re-activation restarts the animators below, as a freshly shown object would.
    void SetActive(bool active);

    Vec2 WorldPosition() const;
    Vec2 WorldScale() const;
    void SetWorldPosition(Vec2 p);

private:
    friend class Scene;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    bool active_ = true;
};

// Owns every object. Objects are made at creation (or pooled on first use) and live as long as the scene.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;  // its animators keep time on its clock
    Scene& operator=(const Scene&) = delete;

    SceneObject* Create(const std::string& name, SceneObject* parent = nullptr, Space space = Space::World);
    // Deep copy of a template (its children too) appended under holder.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* holder);
    void SetParent(SceneObject* obj, SceneObject* parent);

    SceneObject* Find(const std::string& name) const;  // first in creation order
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    // Kept between calls: objects are made and moved between parents only through the scene.
    const std::vector<SceneObject*>& Roots(Space space) const;

    // The animators' clock. Animators are given when an object is made (or copied): those made
    // since the last call are put on the clock, then it moves on.
    void AdvanceAnimators(float dt);

private:
    std::vector<std::unique_ptr<SceneObject>> objects_;
    double animatorClock_ = 0.0;
    size_t scannedForAnimators_ = 0;
    mutable std::vector<SceneObject*> roots_[2];
    mutable bool rootsKnown_ = false;
};

}  // namespace host
