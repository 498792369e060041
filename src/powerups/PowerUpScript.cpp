#include "powerups/PowerUpScript.h"

#include <vector>

#include "powerups/PowerUpManager.h"
#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"
#include "rally/MapManager.h"

using host::Vec2;

static void SetState(host::SceneObject* o, int state) { host::SetAnimState(o, state); }

static bool IsCoin(const std::string& type) { return type == "Currency0" || type == "Currency1" || type == "Currency2"; }

void PowerUpScript::SpawnPowerUp() {
    if (const auto ring = PowerUpManager::CurrentMapColor(MapManager::instance->mapBackgroundColors1); ring && ringSr)
        ringSr->color = *ring;
    if (ballSr) ballSr->SetActive(true);
    active = true;
    liveTime = kLiveTime;
    Place();
    powerUpType = DrawType();
    // Coins, diamonds, experience and lives lie on the table as they are; boosts come in a ball.
    if (powerUpType.find("Currency") != std::string::npos || powerUpType == "Experience" || powerUpType == "Life")
        if (ballSr) ballSr->SetActive(false);
    ShowPicture();
}

void PowerUpScript::Place() {
    const Vec2 player = GameManager::instance->playfieldView.playerObject->WorldPosition();
    Vec2 spot;
    // Not at the player's feet if it can be helped; the tenth spot stands even if it is near.
    for (int draw = 0; draw < 10; ++draw) {
        const float y = host_->runRandom.Range(-6.0f, -2.0f);
        const float x = host_->runRandom.Range(-3.0f, 3.0f);
        spot = {x, y};
        if (Distance(player, spot) >= 1.5f) break;
    }
    powerUpObject->SetWorldPosition(spot);
}

std::string PowerUpScript::DrawType() const {
    const PowerUpManager& manager = *PowerUpManager::instance;
    std::vector<const std::string*> drawable;
    for (const PowerUpKind& kind : manager.powerUpKinds)
        if (kind.tier == 1) drawable.push_back(&kind.type);
    if (drawable.empty()) return "";
    std::string type = *drawable[static_cast<size_t>(host_->runRandom.Below(static_cast<int>(drawable.size())))];

    // Lives and diamonds grow rarer as the player levels up.
    const int r = host_->runRandom.Below(3 * rally::state.playerLevel + 111);
    if (r < 4) type = "Life";
    else if (r < 21) type = "SpecialCurrency";

    if (IsCoin(type)) {
        const int c = host_->runRandom.Below(101);
        type = c < 75 ? "Currency0" : c < 93 ? "Currency1" : "Currency2";
    }

    // A life only where one is missing and lives are counted at all.
    const bool unlimited = host_->prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1;
    if (type == "Life" && (rally::state.lives > rally::state.maxLives - 3 || unlimited)) type = "SpecialCurrency";
    return type;
}

void PowerUpScript::ShowPicture() {
    const PowerUpManager& manager = *PowerUpManager::instance;
    if (!powerUpSr) return;
    for (const PowerUpKind& kind : manager.powerUpKinds) {
        if (kind.type != powerUpType) continue;
        powerUpSr->shape = kind.sprite;
        if (powerUpSr->image) powerUpSr->image->sprite = kind.sprite;
        return;
    }
}

void PowerUpScript::Update() {
    if (!active || !powerUpObject->ActiveSelf()) return;
    liveTime -= host_->time.deltaTime;
    if (liveTime > 0.0f) return;
    active = false;
    SetState(powerUpAnimator, 2);
    StartDisabling();
}

void PowerUpScript::CollectThisPowerUp() {
    // Expiring or already taken: the contact gives nothing.
    if (!active) return;
    PowerUpManager::instance->CollectPowerUp(powerUpType);
    SetState(powerUpAnimator, 1);
    active = false;
    StartDisabling();
}

void PowerUpScript::StartDisabling() { host_->sequencer.Start(DisableOrderName(), DisablePowerUp()); }

host::Sequence PowerUpScript::DisablePowerUp() {
    co_await host::WaitSeconds{1.0f};
    powerUpObject->SetActive(false);
}

void PowerUpScript::Hide() {
    host_->sequencer.Stop(DisableOrderName());
    powerUpObject->SetActive(false);
}

std::string PowerUpScript::DisableOrderName() const { return powerUpObject->name + ".DisablePowerUp"; }

void PowerUpScript::Register(host::Registrar& r) {
    TR_FIELDS(r, powerUpType, liveTime, active, powerUpSr, ballSr, ps, powerUpAnimator, ringSr);
    r.Field("object", powerUpObject);
    TR_METHOD(r, SpawnPowerUp);
    TR_METHOD(r, CollectThisPowerUp);
    // Under this pick-up's own order name, as its expiry starts it.
    r.Method("DisablePowerUp", [this] { StartDisabling(); });
}
