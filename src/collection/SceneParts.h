/*
 * Wraps reads and writes of scene objects in null checks, so callers can pass the result of a
 * failed lookup straight on. Writes to something missing are dropped, and reads give a neutral
 * value: false, an empty string or 0. FindBelow supplies the pointers that the rest work on.
 */
#pragma once
// Small writes to scene objects that may be missing: an unfilled reference changes nothing.
#include <string>

#include "host/SceneEdits.h"
#include "host/SceneObject.h"

namespace collectionparts {

using host::Show;
inline bool Shown(const host::SceneObject* o) { return o && o->ActiveSelf(); }
using host::SetText;
inline std::string TextOf(const host::SceneObject* o) { return o && o->text ? o->text->text : std::string(); }
inline void SetState(host::SceneObject* o, int state) { host::SetAnimState(o, state); }
// An object without an animator reads as 0, the same as one whose state really is 0.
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
    // Only the width changes; the height scale is reset to 1 each time.
    if (bar) bar->localScale = {x, 1.0f};
}

// Descendants are searched depth first; the first of the name wins.
inline host::SceneObject* FindBelow(host::SceneObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (host::SceneObject* c : root->Children()) {
        // A child's own name is tested before its descendants, and its descendants before its next
        // sibling.
        if (c->name == name) return c;
        if (host::SceneObject* found = FindBelow(c, name)) return found;
    }
    return nullptr;
}

}  // namespace collectionparts
