/*
 * Turns a contact with the player's collecting area into a collection, asking the manager which
 * pick-up belongs to the touched object; no match means no effect.
 */
#include "powerups/PowerUpCollider.h"

#include "powerups/PowerUpManager.h"

void PowerUpCollider::Bind(host::Physics& physics) {
    physics.OnTriggerEnter(touchArea, [this](host::SceneObject& other) { OnTriggerEnter2D(other); });
}

void PowerUpCollider::OnTriggerEnter2D(const host::SceneObject& other) const {
    if (other.tag != "PlayerCollectingArea") return;
    if (PowerUpScript* powerUp = PowerUpManager::instance->PowerUpOf(parentController)) powerUp->CollectThisPowerUp();
}
