/*
 * Carries one HUD badge through its life: Reset arms it, Update eases the ring and lowers the
 * time, and End starts a half-second fade that finishes by hiding the object. A hidden object
 * counts as free in the pool, so hiding is what gives the badge back. What is left sits in
 * duration: Update lowers it by frame time for timed boosts, while the manager's event handlers
 * lower it for the two protections.
 */
#include "powerups/IngameUiBoostScript.h"

#include "powerups/PowerUpManager.h"
#include "host/SceneEdits.h"
#include "rally/MapManager.h"

static void SetState(host::SceneObject* o, int state) { host::SetAnimState(o, state); }

void IngameUiBoostScript::Reset(float timer, const std::string& type, bool newBoost) {
    // A badge taken again while it was fading out stays: its fade must not hide it later.
    host_->sequencer.Stop(EndOrderName());
    SetState(badgeObject, 0);

    duration = timer;
    powerUpType = type;
    // A new badge starts full; a reused one grows back from what it showed.
    if (newBoost) visualDuration = timer;
    running = true;
    startDuration = timer;
    timeBased = true;

    PowerUpManager& manager = *PowerUpManager::instance;
    if (type == "LifeProtection") {
        timeBased = false;
        // Lets the manager's PointScored handler find this badge and take 1 off duration for each
        // point.
        manager.lifeProtetionBoostUi = this;
    } else if (type == "SafetyNet") {
        timeBased = false;
        manager.safetyNetboostUi = this;
    }

    if (const auto tint = PowerUpManager::CurrentMapColor(MapManager::instance->mapBackgroundColors2)) {
        if (symbolImage) symbolImage->color = *tint;
        if (timerRing) timerRing->color = *tint;
    }
}

void IngameUiBoostScript::Update() {
    if (!running || !badgeObject->ActiveSelf()) return;
    // The step is a share of the gap: with 10 shown and 5 left, the next frame shows about 9.53.
    visualDuration += (duration - visualDuration) * kRingEase;
    if (timerRing && timerRing->image)
        timerRing->image->fillAmount = startDuration > 0.0f ? visualDuration / startDuration : 0.0f;
    if (timeBased) duration -= host_->time.deltaTime;
    // Counted badges end here too: an event lowers the count, and the next Update sees that it has
    // reached zero.
    if (duration <= 0.0f) End();
}

void IngameUiBoostScript::End() {
    running = false;
    PowerUpManager& manager = *PowerUpManager::instance;
    // The comparison matters because timed badges also come through here and must leave the
    // protections' links alone.
    if (manager.lifeProtetionBoostUi == this) manager.lifeProtetionBoostUi = nullptr;
    if (manager.safetyNetboostUi == this) manager.safetyNetboostUi = nullptr;
    host_->sequencer.Stop(EndOrderName());
    host_->sequencer.Start(EndOrderName(), EndOrder());
}

host::Sequence IngameUiBoostScript::EndOrder() {
    SetState(badgeObject, 1);
    co_await host::WaitSeconds{0.5f};
    badgeObject->SetActive(false);
}

void IngameUiBoostScript::Despawn() {
    // Skips the fade. running may still be true afterwards; Update passes over the badge because
    // its object is inactive.
    host_->sequencer.Stop(EndOrderName());
    badgeObject->SetActive(false);
}

// Rests on the object's name, so pool copies need distinct names for their fades to be stopped one
// by one.
std::string IngameUiBoostScript::EndOrderName() const { return badgeObject->name + ".EndOrder"; }

void IngameUiBoostScript::Register(host::Registrar& r) {
    TR_FIELDS(r, symbolImage, timerRing, duration, visualDuration, startDuration, running, powerUpType, timeBased);
    r.Field("ringFill", [this] { return host::Value(timerRing && timerRing->image ? timerRing->image->fillAmount : 0.0f); });
    r.Field("object", badgeObject);
    TR_METHOD(r, Reset);
    TR_METHOD(r, End);
    TR_METHOD(r, Despawn);
    // Under this badge's own order name, as End starts it.
    r.Method("EndOrder", [this] { host_->sequencer.Start(EndOrderName(), EndOrder()); });
}
