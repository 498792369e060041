#include "host/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace host {

Vec2 Text::RenderedBounds() const {
    // DejaVu Sans averages a little over half an em per glyph.
    size_t glyphs = 0;
    for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;  // count UTF-8 code points
    return {0.56f * fontSize * static_cast<float>(glyphs), fontSize * 1.17f};
}

int Animator::TriggerCount(const std::string& name) const {
    const auto it = triggerCounts.find(name);
    return it == triggerCounts.end() ? 0 : it->second;
}

SceneObject* SceneObject::FindChild(const std::string& childName) const {
    for (SceneObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

static void RestartAnimators(SceneObject& obj) {
    if (obj.animator) obj.animator->Restart();
    for (SceneObject* c : obj.Children()) RestartAnimators(*c);
}

void SceneObject::SetActive(bool active) {
    if (active && !active_) RestartAnimators(*this);
    active_ = active;
}

Vec2 SceneObject::WorldScale() const {
    Vec2 s = localScale;
    for (const SceneObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

static Vec2 TransformPoint(const SceneObject& frame, Vec2 local) {
    const float rad = frame.rotation * 0.017453292519943295f;
    // Almost no frame is turned: cos(±0) and sin(±0) are 1 and ±0 exactly, so skipping them
    // changes no bit of the result.
    const bool turned = rad != 0.0f;
    const float c = turned ? std::cos(rad) : 1.0f, s = turned ? std::sin(rad) : rad;
    const Vec2 scaled{local.x * frame.localScale.x, local.y * frame.localScale.y};
    return frame.localPosition + Vec2{scaled.x * c - scaled.y * s, scaled.x * s + scaled.y * c};
}

Vec2 SceneObject::WorldPosition() const {
    Vec2 p = localPosition;
    for (const SceneObject* f = parent_; f; f = f->parent_) p = TransformPoint(*f, p);
    return p;
}

void SceneObject::SetWorldPosition(Vec2 p) {
    if (!parent_) { localPosition = p; return; }
    // Parents of moved objects are never rotated in our scene; undo translation and scale only.
    const Vec2 origin = parent_->WorldPosition();
    const Vec2 scale = parent_->WorldScale();
    const Vec2 d = p - origin;
    localPosition = {scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
}

SceneObject* Scene::Create(const std::string& name, SceneObject* parent, Space space) {
    rootsKnown_ = false;
    objects_.push_back(std::make_unique<SceneObject>());
    SceneObject* obj = objects_.back().get();
    obj->name = name;
    obj->space = parent ? parent->space : space;
    if (parent) SetParent(obj, parent);
    return obj;
}

void Scene::SetParent(SceneObject* obj, SceneObject* parent) {
    rootsKnown_ = false;
    if (obj->parent_) {
        auto& siblings = obj->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), obj), siblings.end());
    }
    obj->parent_ = parent;
    if (parent) parent->children_.push_back(obj);
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* holder) {
    rootsKnown_ = false;
    objects_.push_back(std::make_unique<SceneObject>(original));
    SceneObject* copy = objects_.back().get();
    copy->parent_ = nullptr;
    copy->children_.clear();
    if (holder) {
        SetParent(copy, holder);
        copy->space = holder->space;
    }
    // Copy the template's children as they are now (a copy made while one is appended must not recurse into it).
    const std::vector<SceneObject*> originalChildren = original.children_;
    for (const SceneObject* child : originalChildren) Instantiate(*child, copy);
    return copy;
}

SceneObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->name == name) return o.get();
    return nullptr;
}

const std::vector<SceneObject*>& Scene::Roots(Space space) const {
    if (!rootsKnown_) {
        for (auto& roots : roots_) roots.clear();
        for (const auto& o : objects_)
            if (!o->parent_) roots_[o->space == Space::Ui].push_back(o.get());
        rootsKnown_ = true;
    }
    return roots_[space == Space::Ui];
}

void Scene::AdvanceAnimators(float dt) {
    for (; scannedForAnimators_ < objects_.size(); ++scannedForAnimators_) {
        auto& a = objects_[scannedForAnimators_]->animator;
        if (!a) continue;
        // A copy keeps its original's time (the same clock); a new one starts now.
        if (a->clock_ != &animatorClock_) a->changedAt_ = animatorClock_;
        a->clock_ = &animatorClock_;
    }
    animatorClock_ += dt;
}

}  // namespace host
