#pragma once
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/SceneObject.h"

namespace host {

struct RaycastHit {
    SceneObject* object = nullptr;
    Vec2 point{};
    float distance = 0.0f;
};

// 2D queries over the colliders of active scene objects. Boxes are axis-aligned in world space.
class Physics {
public:
    using ContactHandler = std::function<void(SceneObject& other)>;

    explicit Physics(Scene& scene) : scene_(scene) {}

    // Every collider the ray meets within maxDistance, nearest first; a ray starting inside a
    // collider meets it at its origin. The list is kept until the next ray (a ray allocates nothing).
    const std::vector<RaycastHit>& RaycastAll(Vec2 origin, Vec2 direction, float maxDistance);
    bool IsTouching(const SceneObject& a, const SceneObject& b) const;

    // Called once when a trigger on `object` starts to overlap another collider, or the reverse.
    void OnTriggerEnter(SceneObject* object, ContactHandler handler);
    // Finds new overlaps and delivers their enter events (once per frame, after the updates).
    void Step();

    // World-space radius of a circle collider, or half the larger side of a box.
    static float WorldRadius(const SceneObject& o);
    static Vec2 WorldSize(const SceneObject& o);

    struct Shape {
        bool circle = false;
        Vec2 center{};
        Vec2 half{};
        float radius = 0.0f;
    };

private:
    static bool ShapeOf(const SceneObject& o, Shape& out);
    static Shape MeasureShape(const SceneObject& o);  // of a live collider
    const std::vector<SceneObject*>& Colliders();

    Scene& scene_;
    size_t scannedObjects_ = 0;
    std::vector<SceneObject*> colliders_;
    std::vector<char> heard_;  // per collider: has a handler (worked out when either list grows)
    std::unordered_map<const SceneObject*, std::vector<ContactHandler>> handlers_;
    using Pair = std::pair<const SceneObject*, const SceneObject*>;
    struct Live {
        SceneObject* object;
        Shape shape;
        bool heard;
        bool trigger;
    };
    std::vector<Live> live_;
    std::vector<Pair> touching_, touchingNow_;  // sorted: last frame's overlaps, and this frame's
    std::vector<std::pair<SceneObject*, SceneObject*>> entered_;
    std::vector<RaycastHit> hits_;
};

}  // namespace host
