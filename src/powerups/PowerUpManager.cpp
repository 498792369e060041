/*
 * Keeps two fixed pools, pick-ups and HUD badges, and turns a collected type name into its effect.
 * Awake has to run first: it publishes the instance, builds the pools and subscribes to the run
 * events that drive spawning, clearing and the protection counts. A spawn takes a hidden pick-up
 * from the pool; when touched, it comes back through CollectPowerUp, which either pays into the
 * run at once or starts a boost and shows a badge. In both pools an object's active flag doubles
 * as its busy mark.
 */
#include <algorithm>

#include "powerups/PowerUpManager.h"

#include <algorithm>

#include "challenges/ChallengeManager.h"
#include "collection/CollectionManager.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameManager.h"
#include "rally/RallyEvents.h"

using host::SceneObject;

namespace {

// The object of `copy` that stands where `original` stands in `templateRoot`; a reference to
// something outside the template is kept as it is.
SceneObject* Counterpart(const SceneObject* templateRoot, SceneObject* copy, SceneObject* original) {
    // Climbs from original to templateRoot, noting the child index at each level, then walks the
    // indices backwards from copy. Child 2 of the root's child 0 gives the path {2, 0} and is
    // found again as copy->Child(0)->Child(2).
    std::vector<size_t> path;
    const SceneObject* o = original;
    for (; o && o != templateRoot; o = o->Parent()) {
        // The top of the scene was reached without meeting templateRoot, so the reference lies
        // outside the template.
        if (!o->Parent()) return original;
        const std::vector<SceneObject*>& siblings = o->Parent()->Children();
        path.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    // The loop runs out of objects only when original was null to begin with; an unset reference
    // thus stays unset.
    if (!o) return original;
    SceneObject* at = copy;
    for (auto it = path.rbegin(); it != path.rend() && at; ++it) at = at->Child(*it);
    return at;
}

// What a pick-up that pays at once gives, and the sound it makes.
struct Payout {
    const char* type;
    int coins;
    int diamonds;
    int experience;
    bool life;
    // A pointer to member lets the table be constexpr: it names the field, and the clip is read
    // from the AudioManager at the moment of paying.
    std::string AudioManager::*sound;
};

constexpr Payout kPayouts[] = {
    {"Currency0", 1, 0, 0, false, &AudioManager::coinLootSound},
    {"Currency1", 5, 0, 0, false, &AudioManager::coinLootSound},
    {"Currency2", 10, 0, 0, false, &AudioManager::coinLootSound},
    {"SpecialCurrency", 0, 1, 0, false, &AudioManager::diamondLootSound},
    {"Life", 0, 0, 0, true, &AudioManager::fullLivesSound},
    {"Experience", 0, 0, 25, false, &AudioManager::xpLootSound},
};

const Payout* FindPayout(const std::string& type) {
    for (const Payout& p : kPayouts)
        if (type == p.type) return &p;
    // Null sends CollectPowerUp on to the boosts and protections.
    return nullptr;
}

// The play timer of the game-wide state a boost sets, looked up when it is taken; none for
// anything else (the table sizes set the table).
float* BoostTimer(const std::string& type) {
    // Gives the address of the timer itself, so that the caller can write the new time straight
    // into the shared state.
    if (type == "SuperStrength") return &rally::state.superStrTimer;
    if (type == "SuperAgility") return &rally::state.superAgilityTimer;
    if (type == "BallSpeed") return &rally::state.superBallSpeedTimer;
    if (type == "BallSlow") return &rally::state.superBallSlowTimer;
    if (type == "Sight") return &rally::state.superVisionTimer;
    return nullptr;
}

}  // namespace

PowerUpManager::PowerUpManager(host::Host& host)
    : powerUpTemplate(host), badgeTemplate(host), host_(host) {}

std::optional<host::Color> PowerUpManager::CurrentMapColor(const std::vector<host::Color>& mapColors) {
    const int map = CollectionManager::state.currentMap;
    // The sign is tested before the cast, which would turn -1 into a huge index. On none, badges
    // and pick-up rings keep the colour they have.
    if (map < 0 || static_cast<size_t>(map) >= mapColors.size()) return std::nullopt;
    return mapColors[static_cast<size_t>(map)];
}

void PowerUpManager::Awake() {
    // Set before anything else, because pick-ups, badges and touch areas reach the manager through
    // this pointer.
    instance = this;
    MakePowerUpPool();
    MakeBadgePool();

    host::Events& events = host_.events;
    // The handlers hold this, so the manager has to stay alive for as long as these events can
    // arrive.
    events.Subscribe<rally::RunStarted>(
        [this](const rally::RunStarted& e) { OnRunStarted(e.kind == rally::StartKind::ContinueGame); });
    events.Subscribe<rally::PowerUpDue>([this](const rally::PowerUpDue&) { SpawnPowerUp(); });
    // The first returns of a run are protected, and the net saves one miss: their badges count down.
    events.Subscribe<rally::PointScored>([this](const rally::PointScored&) {
        // Five points take the count from 5 to 0; the badge's next Update then calls End, which
        // clears this link, and later points change nothing.
        if (lifeProtetionBoostUi) lifeProtetionBoostUi->duration -= 1.0f;
    });
    events.Subscribe<rally::SafetyNetUsed>([this](const rally::SafetyNetUsed&) {
        if (safetyNetboostUi) safetyNetboostUi->duration -= 1.0f;
    });
}

void PowerUpManager::OnRunStarted(bool continued) {
    // Clearing has to come before the grants below, since it hides every badge, including ones
    // just given.
    OnStartGame();
    // A continued run starts with a clear table too, but gets no fresh protection badges.
    if (continued) return;
    CollectPowerUp("LifeProtection");
    if (rally::state.safetyNetActive) CollectPowerUp("SafetyNet");
}

// The holder's first child, hidden, and the copies that make it a pool of kPoolSize, in child order.
std::vector<SceneObject*> PowerUpManager::FillPool(SceneObject* holder) {
    SceneObject* original = holder ? holder->Child(0) : nullptr;
    // A missing holder or one without children gives an empty pool, and the loops over it simply
    // do nothing.
    if (!original) return {};
    original->SetActive(false);
    std::vector<SceneObject*> members{original};
    for (int k = 1; k < kPoolSize; ++k) {
        SceneObject* copy = host_.scene.Instantiate(*original, holder);
        // The suffix keeps names apart. The sequence names of pick-ups and badges are built from
        // them, so with equal names stopping one object's disappearance would also concern
        // another's.
        copy->name += std::to_string(k);
        members.push_back(copy);
    }
    return members;
}

void PowerUpManager::MakePowerUpPool() {
    const std::vector<SceneObject*> members = FillPool(powerUpPoolHolder);
    for (SceneObject* object : members) {
        const SceneObject* original = members.front();  // the template, wired by the scene
        // The copied behaviour still refers to the template's objects, so each reference is moved
        // to the object in the same place under this member. For the first member, which is the
        // template, this changes nothing.
        auto powerUp = std::make_unique<PowerUpScript>(powerUpTemplate);
        for (SceneObject** ref : {&powerUp->powerUpObject, &powerUp->powerUpSr, &powerUp->ballSr, &powerUp->ps,
                                  &powerUp->powerUpAnimator, &powerUp->ringSr})
            *ref = Counterpart(original, object, *ref);
        powerUps_.push_back(std::move(powerUp));

        PowerUpCollider collider = colliderTemplate;
        // parentController must end up as this member's powerUpObject, since PowerUpOf matches by
        // object address.
        collider.parentController = Counterpart(original, object, collider.parentController);
        collider.touchArea = Counterpart(original, object, collider.touchArea);
        colliders_.push_back(collider);
    }
    // Bound once the list stops growing: each listener keeps its collider's address.
    for (PowerUpCollider& collider : colliders_)
        if (collider.touchArea) collider.Bind(host_.physics);
}

void PowerUpManager::MakeBadgePool() {
    const std::vector<SceneObject*> members = FillPool(ingameUiPowerUpHodler);
    // The template's own position becomes the middle of the row that CentreBadgeRow lays out.
    if (!members.empty() && members.front()->rect) badgeRowCentre_ = members.front()->rect->anchoredPosition;
    for (size_t k = 0; k < members.size(); ++k) {
        SceneObject* object = members[k];
        // A starting place only; CentreBadgeRow moves a badge as soon as it is shown.
        if (object->rect) object->rect->anchoredPosition += badgeSpacing * static_cast<float>(k);
        auto badge = std::make_unique<IngameUiBoostScript>(badgeTemplate);
        for (SceneObject** ref : {&badge->badgeObject, &badge->symbolImage, &badge->timerRing})
            *ref = Counterpart(members.front(), object, *ref);
        badges_.push_back(std::move(badge));
    }
}

void PowerUpManager::Update() {
    for (const auto& powerUp : powerUps_) powerUp->Update();
    for (const auto& badge : badges_) badge->Update();
    // Runs each frame, so the row closes up or widens whenever a badge has been hidden or shown.
    CentreBadgeRow();
}

void PowerUpManager::CentreBadgeRow() {
    // The badges shown stand side by side in pool order, centred under the score, so a narrow
    // screen shows them all.
    std::vector<SceneObject*>& shown = shownBadges_;
    shown.clear();
    for (const auto& badge : badges_)
        if (badge->badgeObject && badge->badgeObject->ActiveSelf() && badge->badgeObject->rect) shown.push_back(badge->badgeObject);
    // Half the last index. Three badges give 1 and offsets of -1, 0 and 1 spacings; two give 0.5
    // and offsets of -0.5 and 0.5. With none shown the loop below does not run.
    const float middle = (static_cast<float>(shown.size()) - 1.0f) * 0.5f;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->rect->anchoredPosition = badgeRowCentre_ + badgeSpacing * (static_cast<float>(i) - middle);
}

void PowerUpManager::OnStartGame() {
    // Hide also stops a pending disappearance, which would otherwise switch off a pick-up spawned
    // again within that second.
    for (const auto& powerUp : powerUps_) powerUp->Hide();
    for (const auto& badge : badges_) badge->Despawn();
}

bool PowerUpManager::HasTierOneType() const {
    return std::any_of(powerUpKinds.begin(), powerUpKinds.end(), [](const PowerUpKind& k) { return k.tier == 1; });
}

void PowerUpManager::SpawnPowerUp() {
    // Without a tier 1 kind, DrawType would return an empty type and a pick-up with no effect
    // would appear.
    if (!HasTierOneType()) return;
    for (const auto& powerUp : powerUps_) {
        // A collected or expired pick-up stays active for its one-second disappearance and is not
        // reused until then. When all are busy, the request is dropped.
        if (powerUp->powerUpObject->ActiveSelf()) continue;
        powerUp->powerUpObject->SetActive(true);
        powerUp->SpawnPowerUp();
        return;
    }
}

PowerUpScript* PowerUpManager::PowerUpOf(const SceneObject* pickUp) const {
    for (const auto& powerUp : powerUps_)
        if (powerUp->powerUpObject == pickUp) return powerUp.get();
    return nullptr;
}

void PowerUpManager::CollectPowerUp(const std::string& powerUp) {
    AudioManager& audio = *AudioManager::instance;
    // Payouts return from this branch: they have no duration, so they need no badge.
    if (const Payout* pay = FindPayout(powerUp)) {
        // Paid into the wallet and the experience with the rest of the run at its end.
        progress::Economy::instance->run.coins += pay->coins;
        progress::Economy::instance->run.diamonds += pay->diamonds;
        progress::Economy::instance->run.experience += pay->experience;
        // Challenges may be absent and are then skipped; Economy and AudioManager have to exist by
        // now.
        if (ChallengeManager* challenges = ChallengeManager::instance) {
            if (pay->coins > 0) challenges->ProgressChallenges("Coins", static_cast<float>(pay->coins));
            if (pay->diamonds > 0) challenges->ProgressChallenges("Diamonds", static_cast<float>(pay->diamonds));
        }
        if (pay->life) GameManager::instance->RestoreLife(progress::LifeSource::PowerUp);
        // The arrow binds tighter than the member access, so this reads audio.*(pay->sound).
        audio.PlayRequestedClip(audio.*pay->sound, 1.0f);
        return;
    }

    float value = kBoostSeconds;
    // The two protections get just a badge here, with no sound and no timer; value counts events
    // instead of seconds.
    if (powerUp == "LifeProtection") {
        value = 5.0f;  // returns
    } else if (powerUp == "SafetyNet") {
        value = 1.0f;  // save
    } else if (powerUp == "LargeTable" || powerUp == "SmallTable") {
        // GameManager receives the size without a duration; value, still 10, goes to the badge
        // alone.
        GameManager::instance->HandleTableSize(powerUp == "LargeTable" ? "Large" : "Small");
        audio.PlayRequestedClip(audio.boostSound, 1.0f);
    } else if (float* timer = BoostTimer(powerUp)) {
        *timer = kBoostSeconds;
        audio.PlayRequestedClip(audio.boostSound, 1.0f);
    } else {
        // A name matching none of the branches gives no effect, sound or badge.
        return;
    }

    bool newBoost = false;
    IngameUiBoostScript* badge = BadgeFor(powerUp, newBoost);
    // With every badge taken by another type, the boost still holds, as its effect was applied
    // above; it just goes unshown.
    if (!badge) return;
    if (newBoost) badge->badgeObject->SetActive(true);
    // Taking the same boost again sets the time back to the full value rather than adding to it: 4
    // seconds left become 10, not 14.
    badge->Reset(value, powerUp, newBoost);
    if (badge->symbolImage && badge->symbolImage->image) {
        const std::string& symbol = DataManager::instance->GetSymbolWithIdentifier(powerUp);
        badge->symbolImage->image->sprite = symbol;
        badge->symbolImage->shape = symbol;
        const int side = powerUp == "LifeProtection" ? 21 : 25;
        DataManager::FixImageSize(badge->symbolImage, side, side, false);
    }
}

// Two passes are needed because a hidden badge may come before the one already showing this boost;
// stopping at the first fit of either sort would show the boost twice. newBoost is set just when a
// badge is returned, and tells Reset whether the ring starts full.
IngameUiBoostScript* PowerUpManager::BadgeFor(const std::string& powerUp, bool& newBoost) const {
    // The same boost again keeps its badge and its place.
    for (const auto& badge : badges_) {
        if (badge->badgeObject->ActiveSelf() && badge->powerUpType == powerUp) {
            newBoost = false;
            return badge.get();
        }
    }
    for (const auto& badge : badges_) {
        if (!badge->badgeObject->ActiveSelf()) {
            newBoost = true;
            return badge.get();
        }
    }
    return nullptr;
}
