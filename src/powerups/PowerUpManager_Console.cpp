// The pick-ups and badges on the console: the manager by its class name, each pick-up, touch area
// and badge by its place in its pool ("PowerUpScript[3].liveTime").
#include "powerups/PowerUpManager.h"

static host::Value BadgeObject(const IngameUiBoostScript* badge) {
    return host::Value(badge ? static_cast<const host::SceneObject*>(badge->badgeObject) : nullptr);
}

static std::string Indexed(const char* className, size_t k, const char* member) {
    return std::string(className) + "[" + std::to_string(k) + "]." + member;
}

static void RegisterPowerUp(host::Registry& r, host::Host& host, size_t k, PowerUpScript& p) {
    const auto name = [k](const char* member) { return Indexed("PowerUpScript", k, member); };
    r.Field(name("powerUpType"), p.powerUpType);
    r.Field(name("liveTime"), p.liveTime);
    r.Field(name("active"), p.active);
    r.Field(name("powerUpSr"), p.powerUpSr);
    r.Field(name("ballSr"), p.ballSr);
    r.Field(name("ps"), p.ps);
    r.Field(name("powerUpAnimator"), p.powerUpAnimator);
    r.Field(name("ringSr"), p.ringSr);
    r.Field(name("object"), p.powerUpObject);
    r.Method(name("SpawnPowerUp"), [&p] { p.SpawnPowerUp(); });
    r.Method(name("CollectThisPowerUp"), [&p] { p.CollectThisPowerUp(); });
    r.Method(name("DisablePowerUp"), [&p, &host] { host.sequencer.Start(p.DisableOrderName(), p.DisablePowerUp()); });
}

static void RegisterBadge(host::Registry& r, host::Host& host, size_t k, IngameUiBoostScript& b) {
    const auto name = [k](const char* member) { return Indexed("IngameUiBoostScript", k, member); };
    r.Field(name("symbolImage"), b.symbolImage);
    r.Field(name("timerRing"), b.timerRing);
    r.Field(name("ringFill"), [&b] {
        return host::Value(b.timerRing && b.timerRing->image ? b.timerRing->image->fillAmount : 0.0f);
    });
    r.Field(name("duration"), b.duration);
    r.Field(name("visualDuration"), b.visualDuration);
    r.Field(name("startDuration"), b.startDuration);
    r.Field(name("running"), b.running);
    r.Field(name("powerUpType"), b.powerUpType);
    r.Field(name("timeBased"), b.timeBased);
    r.Field(name("object"), b.badgeObject);
    r.Method(name("Reset"), [&b](float timer, std::string type, bool newBoost) { b.Reset(timer, type, newBoost); });
    r.Method(name("End"), [&b] { b.End(); });
    r.Method(name("Despawn"), [&b] { b.Despawn(); });
    r.Method(name("EndOrder"), [&b, &host] { host.sequencer.Start(b.EndOrderName(), b.EndOrder()); });
}

void PowerUpManager::Register(host::Registry& r) {
    r.Field("PowerUpManager.powerUpPoolHolder", powerUpPoolHolder);
    r.Field("PowerUpManager.ingameUiPowerUpHodler", ingameUiPowerUpHodler);
    r.Field("PowerUpManager.powerUpTypes", powerUpTypes);
    r.Field("PowerUpManager.powerUpTiers", powerUpTiers);
    r.Field("PowerUpManager.powerUpSprites", powerUpSprites);
    r.Field("PowerUpManager.lifeProtetionBoostUi", [this] { return BadgeObject(lifeProtetionBoostUi); });
    r.Field("PowerUpManager.safetyNetboostUi", [this] { return BadgeObject(safetyNetboostUi); });

    r.Method("PowerUpManager.OnStartGame", [this] { OnStartGame(); });
    r.Method("PowerUpManager.SpawnPowerUp", [this] { SpawnPowerUp(); });
    r.Method("PowerUpManager.CollectPowerUp", [this](std::string powerUp) { CollectPowerUp(powerUp); });

    for (size_t k = 0; k < powerUps_.size(); ++k) RegisterPowerUp(r, host_, k, *powerUps_[k]);
    for (size_t k = 0; k < colliders_.size(); ++k)
        r.Field(Indexed("PowerUpCollider", k, "parentController"), colliders_[k].parentController);
    for (size_t k = 0; k < badges_.size(); ++k) RegisterBadge(r, host_, k, *badges_[k]);
}
