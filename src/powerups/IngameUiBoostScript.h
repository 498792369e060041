#pragma once
#include <string>

#include "host/Host.h"

// One boost badge of the play HUD: a symbol with a ring that empties as the boost (seconds) or
// the protection (a count other parts lower) runs out.
class IngameUiBoostScript {
public:
    static constexpr float kRingEase = 0.09408f;  // of the remaining way, per frame

    host::SceneObject* badgeObject = nullptr;  // the badge itself; hidden while in the pool
    host::SceneObject* symbolImage = nullptr;
    host::SceneObject* timerRing = nullptr;    // radial fill: what is left
    float duration = 0.0f;
    float visualDuration = 0.0f;
    float startDuration = 0.0f;
    bool running = false;
    std::string powerUpType;
    bool timeBased = false;

    explicit IngameUiBoostScript(host::Host& host) : host_(&host) {}

    void Reset(float timer, const std::string& type, bool newBoost);
    void End();
    void Despawn();
    host::Sequence EndOrder();
    void Update();  // every frame while running and shown

    std::string EndOrderName() const;

    void Register(host::Registrar& r);  // under its place in the pool: "IngameUiBoostScript[0].duration"

private:
    host::Host* host_;
};
