// The three views of the slots: the challenges screen's panels, the menu strip and the end
// screen's rows; their refresh from the store, the countdowns and tickers of each frame, and the
// screen's opening, closing and claim hands.
#include <algorithm>
#include <cmath>

#include "challenges/ChallengeManager.h"
#include "shop/StoreManager.h"
#include "collection/CollectionManager.h"
#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

namespace {

// A description wider than this scrolls, and the same number is the x at which it comes in again,
// so each width has to match the visible strip of its own view.
constexpr float kMenuTickerWidth = 100.0f;
constexpr float kEndScreenTickerWidth = 217.93f;
constexpr float kTickerSpeed = 20.0f;  // canvas units per second

using host::SetText;
using host::Show;

// The first layer shows and the second hides, in the screen's panel, the menu entry and the
// end-screen row alike.
using Layer = host::SceneObject* ChallengeManager::SlotLayers::*;
// The layers are passed as pointers to members, so one call switches the same pair in all three
// views and they can't drift apart. Both sides are set each time, so the result doesn't depend on
// what was showing before.
void ShowOver(ChallengeManager::SlotViews& v, Layer shown, Layer hidden) {
    for (ChallengeManager::SlotLayers* layers : {&v.screen, &v.menu, &v.endScreen}) {
        Show(layers->*shown, true);
        Show(layers->*hidden, false);
    }
}

host::Color BarColor(const ChallengeManager& cm, float fill) {
    return fill < 0.25f  ? cm.challengeColorRed
           : fill < 0.5f ? cm.challengeColorOrange
           : fill < 0.75f ? cm.challengeColorYellow
                          : cm.challengeColorGreen;
}

// A description wider than its view scrolls left and comes in again from the right.
void Tick(host::SceneObject* o, float width, float dt) {
    if (!o || !o->text || !o->rect) return;
    host::Vec2& at = o->rect->anchoredPosition;
    const float textWidth = o->text->RenderedBounds().x;
    if (textWidth <= width) {
        // Text that fits goes back to the origin; otherwise a short description replacing a long
        // one would stay wherever the scroll had left it.
        at = {0.0f, 0.0f};
        return;
    }
    at.x -= kTickerSpeed * dt;
    // The text has to leave completely before it returns. With a text of 150 in a view of 100, x
    // runs from 100 down to -150, which is 250 units or 12.5 seconds a round.
    if (at.x < -textWidth) at.x = width;
}

}  // namespace

void ChallengeManager::ConnectGate() {
    rally::ChallengeGate::Hooks& hooks = rally::state.challenges.hooks;
    // The hook captures this manager, so it must not be called once the manager is gone.
    hooks.screenOpen = [this] { return ChallengeScreenIsOpen(); };
}

// ---- Refresh ----

void ChallengeManager::RefreshSlotViews(int slot) {
    // The layers are settled from the outside in: hidden or revealed, locked or unlocked, offline
    // or live. The first one that decides the slot returns, and the layers further in keep what
    // they last showed.
    SlotViews& v = slots[slot].views;
    // The third slot stays hidden until the second is accessible. The second has no such test, so
    // it shows as locked from the start.
    if (slot == 2 && !HasAccessToChallengeSlot(1)) {
        ShowOver(v, &SlotLayers::hidden, &SlotLayers::revealed);
        return;
    }
    ShowOver(v, &SlotLayers::revealed, &SlotLayers::hidden);
    if (!HasAccessToChallengeSlot(slot)) {
        ShowOver(v, &SlotLayers::locked, &SlotLayers::unlocked);
        // The first slot gets no price or level text; the texts below are chosen between the
        // second and third slots alone.
        if (slot == 0) return;
        const bool second = slot == 1;
        if (StoreManager* store = StoreManager::instance)
            SetText(second ? store->challengeSlot2priceText : store->challengeSlot3priceText,
                    store->GetPriceWithIdentifier(second ? "ChallengeSlot2" : "ChallengeSlot3"));
        SetText(slots[slot].unlockLevelText, "level " + std::to_string(slots[slot].levelRequirement));
        return;
    }
    ShowOver(v, &SlotLayers::unlocked, &SlotLayers::locked);
    // State 0 is a slot waiting out its timer. Its countdown texts and pies are filled by
    // UpdateSlotCountdownViews, not here.
    if (GetChallengeState(slot) == 0) {
        ShowOver(v, &SlotLayers::offline, &SlotLayers::live);
        return;
    }
    ShowOver(v, &SlotLayers::live, &SlotLayers::offline);
    FillLiveSlot(slot);
}

void ChallengeManager::FillLiveSlot(int slot) {
    SlotViews& v = slots[slot].views;
    const float progress = GetChallengeProgress(slot);
    const float goal = GetChallengeGoal(slot);
    const std::string type = GetChallengeRewardType(slot);
    const bool complete = goal <= progress;

    const std::string description = GetChallengeDescWithChallengeString(GetChallengeString(slot), slot);
    // A completed challenge blanks these texts, while the description on the challenges screen
    // stays readable and changes colour instead.
    for (host::SceneObject* text : v.texts) SetText(text, complete ? "" : description);
    SetText(v.screenDescription, description);
    if (v.screenDescription)
        v.screenDescription->color = complete ? endScreenChallengeDescCompletedColor : endScreenChallengeDescNormalColor;

    const std::string amount = std::to_string(GetChallengeReward(slot));
    SetText(v.rewardText, amount);
    SetText(v.endScreenRewardText, amount);
    // Without a DataManager the reward images keep their earlier symbol, and the rest of the slot
    // is still filled.
    if (DataManager::instance) {
        const std::string& symbol = DataManager::instance->GetSymbolWithIdentifier(type);
        const std::pair<host::SceneObject*, int> images[] = {{v.rewardImage, 25}, {v.endScreenRewardSymbolImage, 15}};
        for (const auto& [image, side] : images) {
            if (!image || !image->image) continue;
            image->image->sprite = image->shape = symbol;
            DataManager::FixImageSize(image, side, side, false);
        }
    }
    const bool doubled = type == "Experience" && host_.prefs.GetInt(DataManager::hasPurchasedDoubleXp) == 1;
    // The empty string matters: it clears a "2x" left by an earlier Experience reward in the same
    // slot.
    SetText(v.doubleXp, doubled ? "2x" : "");

    // An active record has a goal of at least one, so the fill is a number.
    const float fill = goal > 0.0f ? std::min(progress / goal, 1.0f) : 0.0f;
    for (host::SceneObject* bar : v.bars) {
        if (!bar) continue;
        // Colour and length come from the same fill: progress 2 of 8 gives 0.25, an orange bar at
        // a quarter of its width.
        bar->color = BarColor(*this, fill);
        bar->localScale = {fill, 1.0f};
    }
    for (host::SceneObject* o : v.doneCheckmarks) Show(o, fill >= 1.0f);
    for (host::SceneObject* o : v.completedHolders) Show(o, fill >= 1.0f);
    if (v.claimButton) v.claimButton->color = fill >= 1.0f ? claimReadyColor : claimWaitingColor;
    // Decimals are cut, not rounded, and progress is capped at the goal: 7.9 of 10 reads "7/10"
    // and 12 of 10 reads "10/10".
    const auto whole = [](float f) { return std::to_string(static_cast<long long>(f)); };
    SetText(v.progressText, whole(std::min(progress, goal)) + "/" + whole(goal));
}

// ---- Each frame ----

void ChallengeManager::UpdateSlotCountdownViews(int slot) {
    const Slot& s = slots[slot];
    // Slots that are running or not accessible are skipped, so their countdown views keep their
    // last values.
    if (s.state != 0 || !s.access) return;
    const SlotViews& v = s.views;
    const std::string left = DataManager::GetTimeWithFloat(s.timer);
    for (host::SceneObject* text : v.timerTexts) SetText(text, left);
    // The pie grows as the wait passes: 30 left of 120 gives 0.75. A default of zero counts as
    // fully waited, which avoids the division, and the clamp below covers a timer longer than the
    // default or below zero.
    const float waited = defaultTimer > 0.0f ? 1.0f - s.timer / defaultTimer : 1.0f;
    for (host::SceneObject* pie : v.timerPies)
        if (pie && pie->image) pie->image->fillAmount = std::clamp(waited, 0.0f, 1.0f);
}

// The scroll position lives in each text's own rect, so clearing a flag freezes that view's
// descriptions in place and setting it again resumes from there.
void ChallengeManager::UpdateTickers() {
    const float dt = host_.time.deltaTime;
    for (const Slot& s : slots) {
        if (updateMenuScrolls) Tick(s.views.menuDescription, kMenuTickerWidth, dt);
        if (updateEndscreenScrolls) Tick(s.endDescription, kEndScreenTickerWidth, dt);
    }
}

// ---- The screen ----

bool ChallengeManager::ChallengeScreenIsOpen() const {
    if (!challengeScreen || !challengeScreen->ActiveInHierarchy()) return false;
    // State 1 is the one CloseChallengesScreen sets. During the half second of closing the screen
    // is still active but already counts as closed; without an animator, being active decides
    // alone.
    return !challengeScreen->animator || challengeScreen->animator->state != 1;
}

void ChallengeManager::OpenChallengeScren() {
    if (StoreManager::instance) StoreManager::instance->DoubleCheckIapPrices();
    Show(unclaimedChallengesGuideHand, false);
    gamesSinceClaimingChallenges = 0;
    // A screen still on its way out comes back as if just opened.
    host_.sequencer.Stop("CloseChallengesScreenOrder");
    // Stopping the order keeps it from hiding the reopened screen when its half second runs out.
    // Resetting the state is needed too, or ChallengeScreenIsOpen would go on answering false.
    if (challengeScreen && challengeScreen->animator) challengeScreen->animator->SetState(0);
    Show(challengeScreen, true);
    UpdateAllChallenges();
    ActivateChallengeScreenGuideHands();
    if (GameManager::instance) GameManager::instance->UpdateXpMultiplierText();
}

void ChallengeManager::CloseChallengesScreen() {
    // The guide hands appear over time, so the order has to be stopped or a hand could still turn
    // on while the screen closes.
    host_.sequencer.Stop("ActivateChallengeScreenGuideHandsOrder");
    if (challengeScreen && challengeScreen->animator) challengeScreen->animator->SetState(1);
    host_.sequencer.Start("CloseChallengesScreenOrder", CloseChallengesScreenOrder());
    CollectionManager* collection = CollectionManager::instance;
    if (collection && collection->CheckForUnlocks()) collection->OpenUnlocksScreen();
    // Over the menu, the collection's tab is refreshed for what a claim may have revealed; over
    // the end screen that waits until the end screen closes.
    const GameManager* gm = GameManager::instance;
    // Without a GameManager or an end screen, the screen is taken to be over the menu.
    const host::SceneObject* endScreen = gm ? gm->endScreenView.endScreen : nullptr;
    if (collection && !(endScreen && endScreen->ActiveInHierarchy())) collection->ReturnToMenu();
    CheckChallengeNotifiers();
    if (collection) collection->UpdatePlayButtonVisibility();
    if (GameManager::instance) GameManager::instance->UpdateXpMultiplierText();
    HandleChallengesOnEndgame(false);
}

host::Sequence ChallengeManager::CloseChallengesScreenOrder() {
    // The object stays active for this half second so that the closing state set by the caller can
    // be seen.
    co_await host::WaitSeconds{0.5f};
    Show(challengeScreen, false);
}

bool ChallengeManager::IsClaimable(int slot) const {
    const float goal = GetChallengeGoal(slot);
    // The goal must be above zero, since a record with goal 0 and progress 0 would otherwise pass
    // the last comparison.
    return GetChallengeState(slot) == 1 && goal > 0.0f && GetChallengeProgress(slot) >= goal;
}

// All hands are hidden and the running order is stopped before a new one starts, so calling this
// again restarts the round instead of running two at once.
void ChallengeManager::ActivateChallengeScreenGuideHands() {
    for (const Slot& s : slots) Show(s.claimHand, false);
    host_.sequencer.Stop("ActivateChallengeScreenGuideHandsOrder");
    host_.sequencer.Start("ActivateChallengeScreenGuideHandsOrder", ActivateChallengeScreenGuideHandsOrder());
}

host::Sequence ChallengeManager::ActivateChallengeScreenGuideHandsOrder() {
    for (int slot = 0; slot < kSlots; ++slot) {
        // The wait comes before the test and applies to slots with nothing to claim as well, so
        // each hand has a fixed time: 0.5 seconds for the first slot, 1.0 for the second. The
        // claim state is read after the wait, so a change in the meantime counts.
        co_await host::WaitSeconds{0.5f};
        if (IsClaimable(slot)) Show(slots[slot].claimHand, true);
    }
}

// ---- Console ----

void ChallengeManager::RegisterScreen(host::Registrar& r) {
    for (int slot = 0; slot < kSlots; ++slot) {
        SlotViews& v = slots[slot].views;
        // Console names count from one while slots count from zero: slot 0 registers as
        // "challenge1", "menuChallenge1" and "endScreenChallenge1".
        const std::string n = std::to_string(slot + 1);
        host::Registrar screen = r.Part("challenge" + n), menu = r.Part("menuChallenge" + n),
                        end = r.Part("endScreenChallenge" + n);
        v.screen.Register(screen);
        v.menu.Register(menu);
        v.endScreen.Register(end);
        r.Field("challengeScreenDescription" + n + "text", v.screenDescription);
        r.Field("menuChallenge" + n + "description", v.menuDescription);
        // These names differ from the members they expose, so they are written out instead of
        // going through TR_FIELDS.
        end.Field("rewardText", v.endScreenRewardText);
        end.Field("rewardSymbolImage", v.endScreenRewardSymbolImage);
        TR_FIELDS(screen, v.rewardText, v.rewardImage, v.doubleXp, v.progressText, v.texts, v.bars, v.doneCheckmarks,
                  v.completedHolders, v.timerTexts, v.timerPies);
    }
    TR_FIELDS(r, challengeScreen, debugTextForChallenges, updateMenuScrolls, updateEndscreenScrolls);
    TR_FIELDS(r, endScreenChallengeDescCompletedColor, endScreenChallengeDescNormalColor);

    TR_METHOD(r, OpenChallengeScren);
    TR_METHOD(r, CloseChallengesScreen);
    TR_METHOD(r, ActivateChallengeScreenGuideHands);
    TR_ORDER(r, host_.sequencer, ActivateChallengeScreenGuideHandsOrder);
    TR_ORDER(r, host_.sequencer, CloseChallengesScreenOrder);
}
