#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "powerups/IngameUiBoostScript.h"
#include "powerups/PowerUpCollider.h"
#include "powerups/PowerUpKind.h"
#include "powerups/PowerUpScript.h"
#include "host/Host.h"

// The pick-ups of a run and the boosts they give: the two pools (pick-ups on the table, badges
// in the HUD), spawning, and every pick-up's effect.
class PowerUpManager {
public:
    static inline PowerUpManager* instance = nullptr;
    static constexpr int kPoolSize = 11;
    static constexpr float kBoostSeconds = 10.0f;

    host::SceneObject* powerUpPoolHolder = nullptr;      // first child: the pick-up template
    host::SceneObject* ingameUiPowerUpHodler = nullptr;  // first child: the badge template
    std::vector<PowerUpKind> powerUpKinds;
    IngameUiBoostScript* lifeProtetionBoostUi = nullptr;
    IngameUiBoostScript* safetyNetboostUi = nullptr;

    // The templates' behaviours as the scene wired them to the first child of each holder; the
    // pools copy them along with their objects.
    PowerUpScript powerUpTemplate;
    PowerUpCollider colliderTemplate;
    IngameUiBoostScript badgeTemplate;
    host::Vec2 badgeSpacing{};  // from one badge of the HUD's row to the next

    explicit PowerUpManager(host::Host& host);
    PowerUpManager(const PowerUpManager&) = delete;
    PowerUpManager& operator=(const PowerUpManager&) = delete;

    void Awake();   // creation hook: makes both pools
    void Update();  // every pick-up's lifetime and every badge's ring

    void OnStartGame();
    void OnRunStarted(bool continued);  // clears the table, then grants the run's protection badges
    void SpawnPowerUp();
    void CollectPowerUp(const std::string& powerUp);

    // The pools, in child order; empty before Awake.
    const std::vector<std::unique_ptr<PowerUpScript>>& PowerUps() const { return powerUps_; }
    const std::vector<std::unique_ptr<IngameUiBoostScript>>& Badges() const { return badges_; }
    const std::vector<PowerUpCollider>& Colliders() const { return colliders_; }
    PowerUpScript* PowerUpOf(const host::SceneObject* pickUp) const;

    // The entry of a per-map colour list for the map in play; none when the list has no entry.
    static std::optional<host::Color> CurrentMapColor(const std::vector<host::Color>& mapColors);

    void Register(host::Registry& registry);

private:
    std::vector<host::SceneObject*> FillPool(host::SceneObject* holder);
    void MakePowerUpPool();
    void MakeBadgePool();
    bool HasTierOneType() const;
    IngameUiBoostScript* BadgeFor(const std::string& powerUp, bool& newBoost) const;

    host::Host& host_;
    std::vector<std::unique_ptr<PowerUpScript>> powerUps_;
    std::vector<PowerUpCollider> colliders_;
    std::vector<std::unique_ptr<IngameUiBoostScript>> badges_;
    host::Vec2 badgeRowCentre_{};  // where a single badge stands
    std::vector<host::SceneObject*> shownBadges_;  // kept between frames: a frame allocates nothing
    void CentreBadgeRow();
};
