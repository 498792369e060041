// The pick-ups on the table, the player's collecting area and the boost badges of the play HUD.
// Each holder's first child is the template its controller copies into the rest of the pool.
#include "powerups/PowerUpManager.h"
#include "rally/ScreenViews.h"
#include "scene/Palette.h"
#include "scene/content/Content.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::Collider;
using host::SceneObject;
using host::Vec2;
using namespace anchor;

static void BuildPickUpTemplate(host::Host& host, PowerUpManager& manager) {
    SceneObject* holder = host.scene.Create("PowerUpPool", nullptr, host::Space::World);
    holder->sortOrder = 8;  // on the floor and the table, under the figures and the ball
    manager.powerUpPoolHolder = holder;

    SceneObject* pickUp = host.scene.Create("PowerUp", holder);
    AddAnimator(pickUp);  // spawned at 0, 1 collected, 2 expired
    PowerUpScript& script = manager.powerUpTemplate;
    script.powerUpObject = pickUp;
    script.powerUpAnimator = pickUp;
    script.ps = MakeWorld(host, "PowerUpGlow", pickUp, "circle", {}, {0.8f, 0.8f}, host::Color::Rgb(0xffffff, 0.1f));
    script.ringSr = MakeWorld(host, "PowerUpRing", pickUp, "ring", {}, {0.64f, 0.64f}, palette::kRing);
    script.ballSr = MakeWorld(host, "PowerUpBall", pickUp, "ball", {}, {0.4f, 0.4f}, palette::kBall);
    // Drawn in gold: coins are the pick-up seen most.
    script.powerUpSr = MakeWorld(host, "PowerUpSprite", pickUp, "", {}, {0.3f, 0.3f}, palette::kCoin);
    // Sparks when it is collected (its parent's "State" 1).
    MakeWorld(host, "PowerUpBurst", pickUp, "particles", {}, {1.2f, 1.2f}, palette::kGold);

    SceneObject* area = host.scene.Create("PowerUpTouchArea", pickUp);
    area->collider = Collider{Collider::Shape::Circle, {}, 0.3f, {}, true, true};
    manager.colliderTemplate.parentController = pickUp;
    manager.colliderTemplate.touchArea = area;
}

static void BuildCollectingArea(host::Host& host, rally::Views& views) {
    // At the figure's feet, a little wider than its body.
    SceneObject* area = host.scene.Create("PlayerCollectingArea", views.playfieldView.playerObject);
    area->tag = "PlayerCollectingArea";
    area->localPosition = {0.0f, -0.3f};
    area->collider = Collider{Collider::Shape::Circle, {}, 0.35f, {}, true, true};
}

static void BuildBadgeTemplate(host::Host& host, rally::Views& views, PowerUpManager& manager) {
    // A row under the score, centred on what it shows, one step from badge to badge.
    constexpr float kStep = 48.0f;
    const float rowWidth = kStep * static_cast<float>(PowerUpManager::kPoolSize);
    SceneObject* holder = MakeUi(host, "IngameUiPowerUpHodler", views.hudView.ingameScreen, kTop, {0.0f, -172.0f}, {rowWidth, kStep});
    manager.ingameUiPowerUpHodler = holder;
    manager.badgeSpacing = {kStep, 0.0f};

    SceneObject* badge = MakePanel(host, "BoostBadge", holder, kCenter, {}, {44.0f, 44.0f},
                                   palette::kPanel, "circle");
    AddAnimator(badge);  // 0 shown, 1 ending
    SceneObject* ring = MakePanel(host, "BoostBadgeRing", badge, kCenter, {}, {40.0f, 40.0f}, palette::kText, "ring");
    ring->image->fill = host::Image::Fill::Radial360;
    SceneObject* symbol = MakePanel(host, "BoostBadgeSymbol", badge, kCenter, {}, {25.0f, 25.0f}, palette::kText, "");
    IngameUiBoostScript& script = manager.badgeTemplate;
    script.badgeObject = badge;
    script.timerRing = ring;
    script.symbolImage = symbol;
}

void BuildPowerUps(host::Host& host, const Controllers& c) {
    PowerUpManager& manager = c.powerUps;
    manager.powerUpKinds = content::ShippedPowerUps();
    BuildPickUpTemplate(host, manager);
    BuildCollectingArea(host, c.views);
    BuildBadgeTemplate(host, c.views, manager);
}

}  // namespace scene
