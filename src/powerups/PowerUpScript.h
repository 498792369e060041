#pragma once
#include <string>

#include "host/Host.h"

// One pick-up on the player's half: spawned from the pool, collected by walking over it, or
// gone after its seven seconds.
class PowerUpScript {
public:
    static constexpr float kLiveTime = 7.0f;

    host::SceneObject* powerUpObject = nullptr;  // the pick-up itself; hidden while in the pool
    std::string powerUpType;
    float liveTime = 0.0f;
    bool active = false;
    host::SceneObject* powerUpSr = nullptr;
    host::SceneObject* ballSr = nullptr;           // shown for boosts
    host::SceneObject* ps = nullptr;               // decoration, not driven here
    host::SceneObject* powerUpAnimator = nullptr;  // "State": 1 collected, 2 expired
    host::SceneObject* ringSr = nullptr;

    explicit PowerUpScript(host::Host& host) : host_(&host) {}

    void SpawnPowerUp();
    void CollectThisPowerUp();
    host::Sequence DisablePowerUp();
    void Update();  // the lifetime, every frame

    // Back to the pool at once, with no disappearing look (a new run clears the table).
    void Hide();

    // Sequence names are per pick-up: each one disappears on its own.
    std::string DisableOrderName() const;

    void Register(host::Registrar& r);  // under its place in the pool: "PowerUpScript[3].liveTime"

private:
    void Place();
    std::string DrawType() const;
    void ShowPicture();
    void StartDisabling();

    host::Host* host_;
};
