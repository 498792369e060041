#pragma once
#include "host/Host.h"

// The touch area of a pick-up: the player's collecting area entering it collects the pick-up
// of `parentController`.
class PowerUpCollider {
public:
    host::SceneObject* parentController = nullptr;
    host::SceneObject* touchArea = nullptr;  // the object whose trigger area this is

    // Listens for contacts on the touch area.
    void Bind(host::Physics& physics);
    void OnTriggerEnter2D(const host::SceneObject& other) const;

    void Register(host::Registrar& r) { TR_FIELDS(r, parentController); }
};
