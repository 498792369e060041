// The challenge record: slots, their access, the stored values, the countdown clocks and the
// first frame's load.
#include "challenges/ChallengeManager.h"

#include <algorithm>
#include <cmath>

#include "shop/Purchases.h"
#include "collection/CollectionManager.h"
#include "progress/DataManager.h"
#include "rally/GameState.h"

namespace {

// Goals the generator can make stay far below this; beyond it a float no longer counts in ones.
constexpr float kLargestGoal = 1e7f;

}  // namespace

ChallengeManager::ChallengeManager(host::Host& host) : host_(host) { instance = this; }

ChallengeManager::~ChallengeManager() {
    if (CollectionManager::instance) CollectionManager::instance->isItemLinkedWithChallenge = nullptr;
    if (instance != this) return;
    instance = nullptr;
    Purchases::challengeSlots = ChallengeSlots{};
    rally::state.challenges.hooks = {};  // the back key and the multiplier as if no screen were there
}

void ChallengeManager::Awake() {
    instance = this;
    SubscribeToPlay();
    ConnectGate();
    // The collection lies below: it asks through its hook, and sees the screen it hides the play
    // button under and sells slots over.
    if (CollectionManager::instance) {
        CollectionManager::instance->isItemLinkedWithChallenge = [this](const std::string& category, int index) {
            return IsItemLinkedWithChallenge(category, index);
        };
        CollectionManager::instance->challengeScreen = challengeScreen;
    }
    InstallShopWiring();
}

void ChallengeManager::InstallShopWiring() {
    // A locked slot is sold; an empty one without the diamonds to refill it sends to the offers.
    sendToPurchases = [](const std::string& operation) {
        if (Purchases::instance) Purchases::instance->Invoke(operation);
    };
    openPlugScreen = [](const std::string& source, const std::string& missingItem) {
        if (CollectionManager::instance) CollectionManager::instance->OpenPlugScreen(source, missingItem);
    };
    ChallengeSlots& sold = Purchases::challengeSlots;
    sold.isRevealed = [this](int slot) { return ChallengeSlotIsRevealed(slot); };
    sold.hasAccess = [this](int slot) { return HasAccessToChallengeSlot(slot); };
    // The challenges screen is the collection's reference until this controller holds its own.
    sold.screenShowing = [] {
        const CollectionManager* collection = CollectionManager::instance;
        return collection && collection->challengeScreen && collection->challengeScreen->ActiveInHierarchy();
    };
    sold.boughtAftermath = [this](int slot) { BoughtSlotAftermath(slot); };
    sold.updateAll = [this] { UpdateAllChallenges(); };
}

const ChallengeManager::SlotKeys& ChallengeManager::Keys(int slot) {
    using D = DataManager;
    static const SlotKeys keys[kSlots] = {
        {D::challenge1objectiveStringPref, D::challenge1goalPref, D::challenge1progressPref, D::challenge1statePref,
         D::challenge1timerPref, D::challenge1rewardTypePref, D::challenge1rewardAmountPref, nullptr},
        {D::challenge2objectiveStringPref, D::challenge2goalPref, D::challenge2progressPref, D::challenge2statePref,
         D::challenge2timerPref, D::challenge2rewardTypePref, D::challenge2rewardAmountPref,
         &D::hasPurchasedChallengeSlot2pref},
        {D::challenge3objectiveStringPref, D::challenge3goalPref, D::challenge3progressPref, D::challenge3statePref,
         D::challenge3timerPref, D::challenge3rewardTypePref, D::challenge3rewardAmountPref,
         &D::hasPurchasedChallengeSlot3pref},
    };
    return keys[slot];
}

// ---- First frame ----

void ChallengeManager::FirstFrame() {
    UpdateGlobalChallengeAccess();
    for (int slot = 0; slot < kSlots; ++slot) LoadTimer(slot);
    // A pay-out cut short redraws its slot, so it goes before the slots are judged.
    RecoverPendingPayout();
    for (int slot = 0; slot < kSlots; ++slot) LoadSlot(slot);
    // After the load: taken off the timers before it, the time away would be overwritten.
    NegateTimeFromChallengeTimers(static_cast<float>(timeAway_));
    // The saved clock now says "now", so the timers must too: a quick quit keeps the time away.
    if (timeAway_ > 0) SaveAllChallengeTimers();
    if (host_.prefs.GetInt(firstChallengePref) == 0) DetermineNewChallenge(0);
    UpdateAllChallenges();
}

void ChallengeManager::LoadTimer(int slot) {
    const std::string& key = Keys(slot).timer;
    float& timer = slots[slot].timer;
    // Any number is kept: a scene with a longer default wait writes longer ones, and time away
    // takes timers below zero.
    if (const std::optional<float> stored = DataManager::StoredFloat(host_.prefs, key)) {
        timer = *stored;
        return;
    }
    // Never written: the first slot fills at once, the others wait a full period. A value that
    // is no number waits a full period too.
    const bool unreadable = host_.prefs.HasKey(key);
    if (unreadable) ReportRepair(key);
    timer = slot == 0 && !unreadable ? 0.0f : defaultTimer;
    if (slot != 1 || unreadable) host_.prefs.SetFloat(key, timer);
}

void ChallengeManager::LoadSlot(int slot) {
    const SlotKeys& keys = Keys(slot);
    int& state = slots[slot].state;
    const std::optional<int> stored = DataManager::StoredInt(host_.prefs, keys.state);
    state = stored == 1 ? 1 : 0;
    if (!host_.prefs.HasKey(keys.state) || stored == 0) return;
    // A state no play writes, or a record no draw makes, waits for a new challenge.
    if (stored != 1 || !IsSane(slot)) {
        ReportRepair(keys.state);
        EmptySlot(slot);
        return;
    }
    // Whole numbers stored as ints are stored as the floats every reader takes them for.
    const float goal = *DataManager::StoredFloat(host_.prefs, keys.goal);
    if (host_.prefs.GetFloat(keys.goal) != goal) {
        ReportRepair(keys.goal);
        host_.prefs.SetFloat(keys.goal, goal);
    }
    // Progress is kept past the goal, as play stores it; only one that is no number, or
    // below zero, starts again from 0.
    const std::optional<float> progress = DataManager::StoredFloat(host_.prefs, keys.progress);
    const float repaired = progress && *progress >= 0.0f ? *progress : 0.0f;
    if (!(host_.prefs.GetFloat(keys.progress) == repaired)) {
        ReportRepair(keys.progress);
        host_.prefs.SetFloat(keys.progress, repaired);
    }
}

void ChallengeManager::ReportRepair(const std::string& key) {
    // Once a launch: the first repair keeps the store as it was and names the key.
    if (repairReported_) return;
    repairReported_ = true;
    if (host_.prefs.Damage().empty())
        host_.prefs.KeepDamagedCopy("the challenge key '" + key + "' holds a value the game never writes; the challenges are repaired");
}

// An active record that play could have written: an objective of the templates, a goal of at
// least one, a reward the generator gives, in a slot the player has.
bool ChallengeManager::IsSane(int slot) const {
    const SlotKeys& keys = Keys(slot);
    if (!HasAccessToChallengeSlot(slot)) return false;
    if (!ParseObjective(host_.prefs.GetString(keys.objective))) return false;
    const std::optional<float> goal = DataManager::StoredFloat(host_.prefs, keys.goal);
    if (!goal || *goal < 1.0f || *goal > kLargestGoal) return false;
    const std::optional<int> amount = DataManager::StoredInt(host_.prefs, keys.rewardAmount);
    const int most = MostRewardFor(host_.prefs.GetString(keys.rewardType));
    return amount && *amount >= 1 && *amount <= most;
}

void ChallengeManager::EmptySlot(int slot) {
    const SlotKeys& keys = Keys(slot);
    Slot& s = slots[slot];
    // The countdown first: a kill after it leaves an active slot, never an empty one that fills at once.
    s.timer = defaultTimer;
    host_.prefs.SetFloat(keys.timer, s.timer);
    s.state = 0;
    host_.prefs.SetInt(keys.state, 0);
    host_.prefs.SetFloat(keys.progress, 0.0f);
}

// ---- Access ----

bool ChallengeManager::HasAccessToChallengeSlot(int number) const {
    if (!ValidSlot(number)) return false;
    const std::string* purchased = Keys(number).purchased;
    if (purchased && host_.prefs.GetInt(*purchased) == 1) return true;
    return rally::state.playerLevel + 1 >= slots[number].levelRequirement;
}

void ChallengeManager::UpdateGlobalChallengeAccess() {
    for (int slot = 0; slot < kSlots; ++slot) slots[slot].access = HasAccessToChallengeSlot(slot);
}

bool ChallengeManager::ChallengeSlotIsRevealed(int number) const {
    if (number == 0 || number == 1) return true;
    return number == 2 && HasAccessToChallengeSlot(1);
}

void ChallengeManager::BoughtSlotAftermath(int slot) {
    if (slot == 1 || slot == 2) slots[slot].timer = 0.0f;
}

void ChallengeManager::UpdateAllChallenges() {
    UpdateGlobalChallengeAccess();
    // The end screen's rows name what their bars fill toward; the screens refresh the rest.
    for (int slot = 0; slot < kSlots; ++slot) {
        host::SceneObject* text = slots[slot].endDescription;
        if (!text || !text->text) continue;
        const bool shown = slots[slot].access && GetChallengeState(slot) == 1;
        text->text->text = shown ? GetChallengeDescWithChallengeString(GetChallengeString(slot), slot) : "";
    }
    for (int slot = 0; slot < kSlots; ++slot) RefreshSlotViews(slot);
    if (refreshViews) refreshViews();
}

// ---- Stored values ----

float ChallengeManager::GetChallengeProgress(int challenge) const {
    return ValidSlot(challenge) ? host_.prefs.GetFloat(Keys(challenge).progress) : 0.0f;
}

float ChallengeManager::GetChallengeGoal(int challenge) const {
    return ValidSlot(challenge) ? host_.prefs.GetFloat(Keys(challenge).goal) : 0.0f;
}

int ChallengeManager::GetChallengeState(int number) const {
    return ValidSlot(number) ? host_.prefs.GetInt(Keys(number).state) : 0;
}

std::string ChallengeManager::GetChallengeString(int challenge) const {
    return ValidSlot(challenge) ? host_.prefs.GetString(Keys(challenge).objective) : std::string();
}

int ChallengeManager::GetChallengeReward(int challenge) const {
    return ValidSlot(challenge) ? host_.prefs.GetInt(Keys(challenge).rewardAmount) : 0;
}

std::string ChallengeManager::GetChallengeRewardType(int challenge) const {
    return ValidSlot(challenge) ? host_.prefs.GetString(Keys(challenge).rewardType) : std::string();
}

// ---- Clocks ----

void ChallengeManager::NegateTimeFromChallengeTimers(float seconds) {
    // A clock set back gives no time, and a time away of no number gives none either.
    if (!(seconds > 0.0f)) return;
    for (Slot& s : slots)
        if (s.access) s.timer -= seconds;
}

void ChallengeManager::SaveAllChallengeTimers() {
    for (int slot = 0; slot < kSlots; ++slot) host_.prefs.SetFloat(Keys(slot).timer, slots[slot].timer);
}

void ChallengeManager::Update() {
    for (int slot = 0; slot < kSlots; ++slot) UpdateEndScreenBar(slot);
    for (int slot = 0; slot < kSlots; ++slot) {
        RunCountdown(slot);
        UpdateSlotCountdownViews(slot);
    }
    UpdateTickers();
}

void ChallengeManager::RunCountdown(int slot) {
    Slot& s = slots[slot];
    if (s.state != 0 || !s.access) return;
    if (rally::state.appFocusOn) s.timer -= host_.time.deltaTime;
    // During a run an expired slot waits for the run's end.
    if (s.timer <= 0.0f && !rally::state.gameOn) DetermineNewChallenge(slot);
}
