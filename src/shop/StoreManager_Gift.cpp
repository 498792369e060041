// The gift: free every 15 minutes of play, else 10 diamonds; it bursts into 3 to 5 bubbles
// that pay when tapped, and a watched ad triples what they paid.
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "shop/StoreManager.h"
#include "collection/CollectionManager.h"
#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameManager.h"

using host::SceneObject;
using host::SetAnimState;
using host::SetText;
using host::Show;

namespace {

constexpr float kRollFraction = 0.14112f;

// Totals set from the console may sit at the end of the int range.
int Clamped(long long value) { return static_cast<int>(std::clamp(value, -2147483648LL, 2147483647LL)); }

void ShowAll(const std::vector<SceneObject*>& objects, bool shown) {
    for (SceneObject* o : objects) Show(o, shown);
}

}  // namespace

void StoreManager::UpdateFreeGiftStuff() {
    const bool free = rally::state.freeGiftTimer <= 0.0f;
    ShowAll(giftFreeObjects, free);
    ShowAll(giftDiamondsObjects, !free);
    // The marker would point at the tab the player is already looking at.
    if (!free) Show(menuStoreNewBall, false);
    else if (!storeView || !storeView->ActiveInHierarchy()) Show(menuStoreNewBall, true);
}

void StoreManager::WireBubble(RewardBubbleScript& bubble, SceneObject* object) {
    bubble = bubbleTemplate;
    // The copy's own parts, found by the template's names.
    const auto own = [object](const SceneObject* part) { return part ? object->FindChild(part->name) : nullptr; };
    bubble.symbolImage = own(bubbleTemplate.symbolImage);
    bubble.amountText = own(bubbleTemplate.amountText);
    bubble.bubbleAnimator = bubbleTemplate.bubbleAnimator == giftBubbles->Child(0) ? object : own(bubbleTemplate.bubbleAnimator);
    bubble.collectBubble = [this](const std::string& type, int amount) { CollectBubble(type, amount); };
    object->onClick = [&bubble] { bubble.CollectThisBubble(); };
}

void StoreManager::MakeBubblePool() {
    instantiatedBubbles = true;
    SceneObject* first = giftBubbles ? giftBubbles->Child(0) : nullptr;
    if (!first) return;
    for (int k = 1; k < kGiftBubbles; ++k) host_.scene.Instantiate(*first, giftBubbles);
    for (int k = 0; k < kGiftBubbles; ++k) WireBubble(bubbles_[k], giftBubbles->Child(k));
}

void StoreManager::OpenGiftScreen(bool forceOpen) {
    UpdateFreeGiftStuff();
    if (giftOpeningInProgress) return;
    justOpenedGift = false;
    if (!instantiatedBubbles) MakeBubblePool();

    AudioManager& audio = *AudioManager::instance;
    if (rally::state.freeGiftTimer <= 0.0f) {
        OpenGift(forceOpen);
        BeginGiftJournal(true);
        UpdateFreeGiftStuff();
        DataManager::instance->AddAnalyticsEvent("Gift", "Free", 1);
        HandleEndscreenGiftStuff();
    } else if (progress::Economy::instance->wallet.Stored(progress::Currency::Diamonds) < kGiftDiamondPrice) {
        RefuseWithoutDiamonds();
    } else {
        OpenGift(forceOpen);
        BeginGiftJournal(false);
        audio.PlayRequestedClip(audio.purchaseSound, 1.0f);
        DataManager::instance->AddAnalyticsEvent("Gift", "Dia", 1);
    }
}

void StoreManager::OpenGift(bool forced) {
    SetText(collectedTitleText, "collected");
    Show(tripleRewardButton, true);
    giftCollectedXp = giftCollectedCoins = giftCollectedDiamonds = 0;
    giftCollectedXpVisualAmount = giftCollectedCoinsVisualAmount = giftCollectedDiamondVisualAmount = 0.0f;
    giftOpeningInProgress = true;

    if (giftBubbles)
        for (SceneObject* b : giftBubbles->Children()) Show(b, false);
    bubblesCollected = 0;
    giftRewardAmounts.clear();
    giftRewards.clear();

    host::Random& random = host_.random;
    const int n = random.Range(3, 6);
    tempPosList = n == 3 ? bubblePositions3 : n == 4 ? bubblePositions4 : bubblePositions5;
    for (int k = 0; k < n; ++k) {
        std::string type;
        if (k == 0) type = "Currency";
        else if (k == 1) type = "Experience";
        else {
            const int r = random.Range(0, 4);
            type = r == 1 ? "Experience" : r == 2 ? "SpecialCurrency" : "Currency";
        }
        int amount = 0;
        if (type == "Currency") amount = 5 * random.Range(1, 6);
        else if (type == "SpecialCurrency") amount = random.Range(1, 4);
        else amount = Clamped(static_cast<long long>(random.Range(2, 6)) * (2LL * rally::state.playerLevel + 2) * 5);
        giftRewards.push_back(type);
        giftRewardAmounts.push_back(amount);
    }

    if (forced) {
        // A gift opened again on the way out stays: its pending close is called off.
        host_.sequencer.Stop("CloseGiftScreenOrder");
        Show(giftScreen, true);
        SetAnimState(giftScreen, 21);
        if (CollectionManager::instance) CollectionManager::instance->UpdatePlayButtonVisibility();
    } else {
        SetAnimState(giftScreen, 2);
    }
    host_.sequencer.Start("OpenGiftOrder", OpenGiftOrder());
}

host::Sequence StoreManager::OpenGiftOrder() {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.giftSmash1, 0.6f);
    co_await host::WaitSeconds{0.5f};
    audio.PlayRequestedClip(audio.giftSmash1, 0.6f);
    co_await host::WaitSeconds{0.5f};
    audio.PlayRequestedClip(audio.giftSmash2, 1.0f);
    if (!audio.giftSmash3s.empty())
        audio.PlayRequestedClip(audio.giftSmash3s[host_.random.Below(static_cast<int>(audio.giftSmash3s.size()))], 1.0f);
    co_await host::WaitSeconds{0.5f};
    for (size_t i = 0; i < giftRewards.size(); ++i) {
        SceneObject* bubble = giftBubbles ? giftBubbles->Child(i) : nullptr;
        const int index = static_cast<int>(i);
        host_.sequencer.Start("SpawnBubbles", SpawnBubbles(bubble, 0.25f * static_cast<float>(i), index));
    }
}

host::Sequence StoreManager::SpawnBubbles(SceneObject* objecti, float time, int index) {
    co_await host::WaitSeconds{time};
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.giftRewardSpawn, 1.0f);
    Show(objecti, true);
    if (static_cast<size_t>(index) < bubbles_.size() && static_cast<size_t>(index) < giftRewards.size())
        bubbles_[index].SpawnBubble(giftRewards[index], giftRewardAmounts[index]);
    if (objecti && !tempPosList.empty()) {
        const int pick = host_.random.Below(static_cast<int>(tempPosList.size()));
        if (objecti->rect) objecti->rect->anchoredPosition = tempPosList[pick];
        else objecti->localPosition = tempPosList[pick];
        tempPosList.erase(tempPosList.begin() + pick);
    }
}

void StoreManager::CollectBubble(const std::string& type, int amount) {
    bubblesCollected = host::SaturatingAdd(bubblesCollected, 1);
    // A bubble no opened gift rolled (the console's) pays as it is.
    if (!RunGiftStep(type, amount)) ApplyGiftStep({type, amount});
    if (type == "Experience") giftCollectedXp = host::SaturatingAdd(giftCollectedXp, amount);
    else if (type == "Currency") giftCollectedCoins = host::SaturatingAdd(giftCollectedCoins, amount);
    else if (type == "SpecialCurrency") giftCollectedDiamonds = host::SaturatingAdd(giftCollectedDiamonds, amount);
    if (bubblesCollected == static_cast<int>(giftRewards.size()))
        host_.sequencer.Start("FinishOpeningGift", FinishOpeningGift());
}

host::Sequence StoreManager::FinishOpeningGift() {
    co_await host::WaitSeconds{0.8f};
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.menuSwooshingSound, 1.0f);
    justOpenedGift = true;
    SetAnimState(giftScreen, 3);
    SetText(giftScreenCornerText, "skip");
}

void StoreManager::GiftScreenBackgroundClick() {
    SetText(giftScreenCornerText, "close");
    if (!justOpenedGift) {
        CloseGiftScreen();
        return;
    }
    // The collected summary stays up for a second click.
    giftOpeningInProgress = false;
    justOpenedGift = false;
    SetAnimState(giftScreen, 4);
}

void StoreManager::CloseGiftScreen() {
    if (giftOpeningInProgress) return;
    // What the gift's experience reached is shown next, over the menu.
    CollectionManager* collection = CollectionManager::instance;
    if (collection && collection->CheckForUnlocks()) collection->OpenUnlocksScreen();
    SetAnimState(giftScreen, 1);
    if (collection) collection->UpdatePlayButtonVisibility();
    host_.sequencer.Start("CloseGiftScreenOrder", CloseGiftScreenOrder());
}

host::Sequence StoreManager::CloseGiftScreenOrder() {
    co_await host::WaitSeconds{0.5f};
    Show(giftScreen, false);
}

void StoreManager::TripleRewardSuccess() {
    SetText(collectedTitleText, "tripled");
    SetText(giftScreenCornerText, "next");
    // The bonus is twice each total again: journalled whole first, so a kill between its writes
    // pays all of it at the next launch or none of it.
    std::vector<GiftStep> bonus;
    struct Total {
        const char* type;
        int& collected;
    } totals[] = {{"Experience", giftCollectedXp}, {"Currency", giftCollectedCoins}, {"SpecialCurrency", giftCollectedDiamonds}};
    for (const Total& t : totals)
        if (t.collected > 0) bonus.push_back({t.type, Clamped(2LL * t.collected)});
    if (JournalTripledBonus(bonus)) {
        for (const GiftStep& step : bonus)
            if (!RunGiftStep(step.type, step.amount)) ApplyGiftStep(step);
    } else {
        for (const GiftStep& step : bonus) ApplyGiftStep(step);
    }
    for (const Total& t : totals)
        if (t.collected > 0) t.collected = Clamped(3LL * t.collected);
}

void StoreManager::Update() {
    if (!giftOpeningInProgress) return;
    const struct {
        float& shown;
        int total;
        SceneObject* text;
    } rolls[] = {
        {giftCollectedXpVisualAmount, giftCollectedXp, giftCollectedXpAmountText},
        {giftCollectedCoinsVisualAmount, giftCollectedCoins, giftCollectedCoinAmountText},
        {giftCollectedDiamondVisualAmount, giftCollectedDiamonds, giftCollectedDiamondText},
    };
    for (const auto& r : rolls) {
        r.shown += (static_cast<float>(r.total) - r.shown) * kRollFraction;
        SetText(r.text, std::to_string(static_cast<long long>(std::lround(r.shown))));
    }
}

// ---- The gift's journal ----
//
// A gift is several writes: its price (or the free gift's clock) and one per bubble, and a kill
// or a quit may come between any two. So the gift is first written whole as one entry: what it
// costs and every reward rolled. Each step then notes itself in the entry with the balance it
// starts from and changes the wallet only while that balance holds, as a challenge's pay-out
// does. A launch that finds an entry delivers what is left of it, without the screen.

namespace {

constexpr size_t kMostBonusSteps = 3;  // one per kind of reward
constexpr size_t kMostGiftSteps = 1 + StoreManager::kGiftBubbles + kMostBonusSteps;
constexpr int kMostGiftExperience = 1 << 24;
constexpr const char* kBonusMark = "x3";  // between a gift's rewards and the ad's bonus

bool SaneGiftStep(const std::string& type, int amount, bool price) {
    if (price) return type == "SpecialCurrency" && amount == -StoreManager::kGiftDiamondPrice;
    if (type == "Currency") return amount >= 5 && amount <= 25;
    if (type == "SpecialCurrency") return amount >= 1 && amount <= 3;
    return type == "Experience" && amount >= 1 && amount <= kMostGiftExperience;
}

// Twice what the most bubbles could have paid, and at most the int the totals saturate at.
bool SaneBonusStep(const std::string& type, int amount) {
    const long long most = type == "Currency" ? 25 : type == "SpecialCurrency" ? 3 : kMostGiftExperience;
    if (type != "Currency" && type != "SpecialCurrency" && type != "Experience") return false;
    return amount >= 2 && amount <= std::min<long long>(2LL * StoreManager::kGiftBubbles * most, 0x7fffffff);
}


}  // namespace

int StoreManager::GiftBalance(const std::string& type) const {
    if (type == "Experience") return host_.prefs.GetInt(DataManager::xpPref);
    if (type == "Currency") return host_.prefs.GetInt(DataManager::currencyPref);
    if (type == "SpecialCurrency") return host_.prefs.GetInt(DataManager::specialCurrencyPref);
    return 0;
}

void StoreManager::ApplyGiftStep(const GiftStep& step) {
    GameManager& gm = *GameManager::instance;
    if (step.type == "Experience") gm.ModifyExperience(step.amount);
    else if (const std::optional<progress::Currency> c = progress::ParseCurrency(step.type)) progress::Economy::instance->wallet.Add(*c, step.amount);
}

void StoreManager::WriteGiftJournal(const GiftJournal& j) {
    std::string entry = j.kind == GiftEntry::Free ? "free " : j.kind == GiftEntry::Paid ? "paid " : "tripled ";
    entry += std::to_string(j.pending) + ' ' + std::to_string(j.before) + ' ' + std::to_string(j.delivered);
    for (size_t k = 0; k < j.steps.size(); ++k) {
        if (k == j.bonusFrom && j.kind != GiftEntry::Tripled) (entry += ' ') += kBonusMark;
        ((entry += ' ') += j.steps[k].type) += ' ' + std::to_string(j.steps[k].amount);
    }
    host_.prefs.SetString(giftJournalPref, entry);
}

std::optional<StoreManager::GiftJournal> StoreManager::ReadGiftJournal() const {
    std::istringstream in(host_.prefs.GetString(giftJournalPref));
    GiftJournal j;
    std::string kind;
    if (!(in >> kind >> j.pending >> j.before >> j.delivered)) return std::nullopt;
    if (kind == "free") j.kind = GiftEntry::Free;
    else if (kind == "paid") j.kind = GiftEntry::Paid;
    else if (kind == "tripled") j.kind = GiftEntry::Tripled;
    else return std::nullopt;
    bool inBonus = j.kind == GiftEntry::Tripled;
    std::string type;
    while (j.steps.size() <= kMostGiftSteps && in >> type) {
        if (type == kBonusMark && !inBonus) {
            inBonus = true;
            j.bonusFrom = j.steps.size();
            continue;
        }
        GiftStep step{type, 0};
        if (!(in >> step.amount)) return std::nullopt;
        const bool price = j.kind == GiftEntry::Paid && j.steps.empty();
        if (inBonus ? !SaneBonusStep(step.type, step.amount) : !SaneGiftStep(step.type, step.amount, price)) return std::nullopt;
        j.steps.push_back(step);
    }
    // Only what opening a gift and tripling it write is carried out.
    const size_t steps = j.steps.size();
    if (!inBonus) j.bonusFrom = steps;
    const size_t gift = j.bonusFrom, bonus = steps - j.bonusFrom;
    const size_t rewards = j.kind == GiftEntry::Paid ? gift - 1 : gift;
    const bool giftOk = j.kind == GiftEntry::Tripled ? gift == 0
                                                      : rewards >= 3 && rewards <= static_cast<size_t>(kGiftBubbles);
    const bool bonusOk = j.kind == GiftEntry::Tripled || inBonus ? bonus >= 1 && bonus <= kMostBonusSteps : bonus == 0;
    if (!in.eof() || !giftOk || !bonusOk || j.pending < -1 || j.pending >= static_cast<int>(steps) ||
        j.delivered >= (1u << steps))
        return std::nullopt;
    return j;
}

void StoreManager::BeginGiftJournal(bool free) {
    giftJournal_ = GiftJournal{};
    giftJournal_.kind = free ? GiftEntry::Free : GiftEntry::Paid;
    if (!free) giftJournal_.steps.push_back({"SpecialCurrency", -kGiftDiamondPrice});
    for (size_t k = 0; k < giftRewards.size() && k < giftRewardAmounts.size(); ++k)
        giftJournal_.steps.push_back({giftRewards[k], giftRewardAmounts[k]});
    giftJournal_.bonusFrom = giftJournal_.steps.size();
    // The one write that holds the price and every reward.
    WriteGiftJournal(giftJournal_);
    if (free) {
        // The free gift is taken from here on: a relaunch delivers it, never gives it again.
        rally::state.freeGiftTimer = kFreeGiftSeconds;
        host_.prefs.SetFloat(DataManager::freeGiftTimerPref, rally::state.freeGiftTimer);
    } else {
        RunGiftStep("SpecialCurrency", -kGiftDiamondPrice);
    }
}

bool StoreManager::JournalTripledBonus(const std::vector<GiftStep>& bonus) {
    GiftJournal& j = giftJournal_;
    if (bonus.empty()) return false;
    // A gift whose bubbles still wait keeps its entry and carries the bonus after them; one entry
    // holds one bonus (a second tripling comes only from the console, and pays as it is).
    if (j.steps.empty()) {
        j = GiftJournal{};
        j.kind = GiftEntry::Tripled;
    } else if (j.bonusFrom != j.steps.size()) {
        return false;
    }
    if (j.pending >= 0) j.delivered |= 1u << j.pending;
    j.pending = -1;
    j.bonusFrom = j.steps.size();
    j.steps.insert(j.steps.end(), bonus.begin(), bonus.end());
    WriteGiftJournal(j);
    return true;
}

bool StoreManager::RunGiftStep(const std::string& type, int amount) {
    GiftJournal& j = giftJournal_;
    // The step before this one finished in this launch.
    if (j.pending >= 0) j.delivered |= 1u << j.pending;
    j.pending = -1;
    int found = -1;
    for (size_t k = 0; k < j.steps.size() && found < 0; ++k)
        if (!(j.delivered & (1u << k)) && j.steps[k].type == type && j.steps[k].amount == amount) found = static_cast<int>(k);
    if (found < 0) return false;
    j.pending = found;
    j.before = GiftBalance(type);
    WriteGiftJournal(j);
    ApplyGiftStep(j.steps[static_cast<size_t>(found)]);
    if ((j.delivered | (1u << found)) + 1 == (1u << j.steps.size())) {
        host_.prefs.SetString(giftJournalPref, "");
        j = GiftJournal{};
    }
    return true;
}

void StoreManager::RecoverGift() {
    if (host_.prefs.GetString(giftJournalPref).empty()) return;
    const std::optional<GiftJournal> found = ReadGiftJournal();
    // An entry no gift wrote is dropped.
    if (!found) return host_.prefs.SetString(giftJournalPref, "");
    giftJournal_ = *found;
    GiftJournal& j = giftJournal_;
    if (j.kind == GiftEntry::Free && host_.prefs.GetFloat(DataManager::freeGiftTimerPref) <= 0.0f) {
        rally::state.freeGiftTimer = kFreeGiftSeconds;
        host_.prefs.SetFloat(DataManager::freeGiftTimerPref, rally::state.freeGiftTimer);
    }
    if (j.pending >= 0) {
        const GiftStep& step = j.steps[static_cast<size_t>(j.pending)];
        if (GiftBalance(step.type) == j.before) ApplyGiftStep(step);
        j.delivered |= 1u << j.pending;
        j.pending = -1;
    }
    const std::vector<GiftStep> steps = j.steps;
    for (size_t k = 0; k < steps.size(); ++k)
        if (!(found->delivered & (1u << k)) && static_cast<int>(k) != found->pending) RunGiftStep(steps[k].type, steps[k].amount);
    if (!host_.prefs.GetString(giftJournalPref).empty()) host_.prefs.SetString(giftJournalPref, "");
    giftJournal_ = GiftJournal{};
}
