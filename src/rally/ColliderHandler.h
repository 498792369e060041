#pragma once
#include "host/SceneObject.h"

// Routes a contact on a child collider to the object that owns the trigger area.
struct ColliderHandler {
    host::SceneObject* parentController = nullptr;
};
