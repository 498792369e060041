#pragma once
// Small writes to scene objects that may be missing: an unfilled reference changes nothing.
#include <string>

#include "host/SceneObject.h"

namespace collectionparts {

inline void Show(host::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
inline bool Shown(const host::SceneObject* o) { return o && o->ActiveSelf(); }
inline void SetText(host::SceneObject* o, const std::string& text) {
    if (o && o->text) o->text->text = text;
}
inline std::string TextOf(const host::SceneObject* o) { return o && o->text ? o->text->text : std::string(); }
inline void SetState(host::SceneObject* o, int state) {
    if (o && o->animator) o->animator->SetState(state);
}
inline int StateOf(const host::SceneObject* o) { return o && o->animator ? o->animator->state : 0; }
inline void Trigger(host::SceneObject* o, const std::string& name) {
    if (o && o->animator) o->animator->SetTrigger(name);
}
inline void Tint(host::SceneObject* o, host::Color c) {
    if (o) o->color = c;
}
inline void SetAlpha(host::SceneObject* o, float alpha) {
    if (o) o->groupAlpha = alpha;
}
inline void SetSprite(host::SceneObject* o, const std::string& sprite) {
    if (o && o->image) o->image->sprite = sprite;
}
inline void ScaleBar(host::SceneObject* bar, float x) {
    if (bar) bar->localScale = {x, 1.0f};
}

// Descendants are searched depth first; the first of the name wins.
inline host::SceneObject* FindBelow(host::SceneObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (host::SceneObject* c : root->Children()) {
        if (c->name == name) return c;
        if (host::SceneObject* found = FindBelow(c, name)) return found;
    }
    return nullptr;
}

}  // namespace collectionparts
