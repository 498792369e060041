#pragma once
#include <string>

#include "host/SceneObject.h"

namespace host {

// Edits of scene objects a scene may lack: a missing object, or one without the part edited,
// is left alone, so a reduced scene (a test's, a demo's) runs the same code.
inline void SetText(SceneObject* o, const std::string& text) {
    if (o && o->text) o->text->text = text;
}

inline void SetAnimState(SceneObject* o, int state) {
    if (o && o->animator) o->animator->SetState(state);
}

inline void Show(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace host
