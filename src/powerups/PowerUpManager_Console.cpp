// The pick-ups and badges on the console: the manager by its class name, each pick-up, touch area
// and badge by its place in its pool ("PowerUpScript[3].liveTime").
#include "powerups/PowerUpManager.h"

// Call after Awake: the per-item loops go through the pools as they stand, and before that they
// are empty.
void PowerUpManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "PowerUpManager");
    TR_FIELDS(r, powerUpPoolHolder, ingameUiPowerUpHodler);
    // The three columns present one list of kinds as parallel lists, so equal positions belong to
    // the same kind.
    r.Field("powerUpTypes", host::Column(powerUpKinds, &PowerUpKind::type));
    r.Field("powerUpTiers", host::Column(powerUpKinds, &PowerUpKind::tier));
    r.Field("powerUpSprites", host::Column(powerUpKinds, &PowerUpKind::sprite));
    const auto badge = [](const IngameUiBoostScript* b) {
        return host::Value(b ? static_cast<const host::SceneObject*>(b->badgeObject) : nullptr);
    };
    // Given as a function rather than a value, because the pointer changes as badges start and
    // end; with no badge linked it yields a null object.
    r.Field("lifeProtetionBoostUi", [this, badge] { return badge(lifeProtetionBoostUi); });
    r.Field("safetyNetboostUi", [this, badge] { return badge(safetyNetboostUi); });

    TR_METHOD(r, OnStartGame);
    TR_METHOD(r, SpawnPowerUp);
    TR_METHOD(r, CollectPowerUp);

    // The index is the place in the pool, so equal numbers of pick-up and touch area belong
    // together.
    for (size_t k = 0; k < powerUps_.size(); ++k) {
        host::Registrar item(registry, "PowerUpScript", k);
        powerUps_[k]->Register(item);
    }
    for (size_t k = 0; k < colliders_.size(); ++k) {
        host::Registrar item(registry, "PowerUpCollider", k);
        colliders_[k].Register(item);
    }
    for (size_t k = 0; k < badges_.size(); ++k) {
        host::Registrar item(registry, "IngameUiBoostScript", k);
        badges_[k]->Register(item);
    }
}
