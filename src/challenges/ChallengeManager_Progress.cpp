// What play reports, the run's snapshot and end-screen bars, and claiming, trashing and paying
// for a refill, with the journal that makes each pay-out happen exactly once.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "challenges/ChallengeManager.h"
#include "collection/CollectionManager.h"
#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameManager.h"

namespace {

constexpr float kBarEasing = 0.14112f;
constexpr float kEndScreenTickerStart = 25.0f;

using host::SetText;
using host::Show;

bool IsWalletType(const std::string& type) {
    return type == "Experience" || type == "Currency" || type == "SpecialCurrency";
}

}  // namespace

// ---- Reports from play ----

void ChallengeManager::ProgressChallenges(const std::string& entryAction, float incrementAmount,
                                          float reqToFullCompletition) {
    // Play reports no empty name and no negative amount; neither may move a challenge.
    if (entryAction.empty() || !std::isfinite(incrementAmount) || incrementAmount < 0.0f ||
        !std::isfinite(reqToFullCompletition))
        return;
    const bool additive = reqToFullCompletition <= 0.0f;
    bool stored = false;
    bool completed = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const SlotKeys& keys = Keys(slot);
        const std::string& objective = slots[slot].runObjective;
        if (objective.find(entryAction) == std::string::npos || GetChallengeState(slot) != 1 ||
            !CheckIfChallengeReqsAreMet(objective))
            continue;
        const float progress = GetChallengeProgress(slot);
        const float goal = GetChallengeGoal(slot);
        if (additive) {
            // Past the goal it may grow, but never beyond a number.
            host_.prefs.SetFloat(keys.progress, std::min(progress + incrementAmount, std::numeric_limits<float>::max()));
            stored = true;
            completed = completed || (progress < goal && goal <= progress + incrementAmount);
        } else if (reqToFullCompletition >= goal && goal > progress) {
            host_.prefs.SetFloat(keys.progress, goal);
            stored = completed = true;
        }
    }
    if (stored) UpdateAllChallenges();
    if (completed) ShowCompletedNotification();
}

void ChallengeManager::ShowCompletedNotification() {
    if (host::SceneObject* holder = ingameChallengeNotificationHolder) {
        if (!holder->ActiveSelf()) holder->SetActive(true);
        if (holder->animator) {
            holder->animator->Stop();
            holder->animator->Play("ChallengeCompleted");
        }
        // A later completion shows it for the full time again.
        host_.sequencer.Stop("ChallengeNotificationOrder");
        host_.sequencer.Start("ChallengeNotificationOrder", ChallengeNotificationOrder());
    }
    if (AudioManager::instance) PlaySound(AudioManager::instance->challengeCompletedSound, 1.0f);
}

host::Sequence ChallengeManager::ChallengeNotificationOrder() {
    co_await host::WaitSeconds{notificationTime};
    Show(ingameChallengeNotificationHolder, false);
}

bool ChallengeManager::CheckIfChallengeReqsAreMet(const std::string& entryChallenge) const {
    const std::pair<const char*, int> selections[] = {
        {"Character", CollectionManager::state.currentCharacter},
        {"Racket", CollectionManager::state.currentRacket},
        {"Ball", CollectionManager::state.currentBall},
        {"Map", CollectionManager::state.currentMap},
    };
    for (const auto& [category, current] : selections) {
        if (entryChallenge.find(category) == std::string::npos) continue;
        return LinkedIndex(entryChallenge, category) == current;
    }
    return true;
}

bool ChallengeManager::IsItemLinkedWithChallenge(const std::string& category, int index) const {
    const std::string link = category + (index >= 0 && index < 10 ? "0" : "") + std::to_string(index);
    for (int slot = 0; slot < kSlots; ++slot)
        if (GetChallengeString(slot).find(link) != std::string::npos) return true;
    return false;
}

// ---- One run ----

namespace {

// progress / goal; a slot that never held a challenge has goal 0 and shows an empty bar.
float Fraction(float progress, float goal) {
    const float f = goal > 0.0f ? progress / goal : 0.0f;
    return std::isfinite(f) ? f : 0.0f;
}

}  // namespace

void ChallengeManager::HandleChallengesOnGameStart() {
    for (int slot = 0; slot < kSlots; ++slot) {
        Slot& s = slots[slot];
        s.updateBar = false;
        s.runObjective = GetChallengeString(slot);
        s.progressPercentage = s.oldProgress = Fraction(GetChallengeProgress(slot), GetChallengeGoal(slot));
    }
}

void ChallengeManager::HandleChallengesOnEndgame(bool gameOver) {
    for (int slot = 0; slot < kSlots; ++slot) {
        Slot& s = slots[slot];
        s.updateBar = s.soundBar = false;
        if (host::SceneObject* d = s.endDescription) {
            if (d->rect) d->rect->anchoredPosition.x = kEndScreenTickerStart;
            else d->localPosition.x = kEndScreenTickerStart;
        }
        s.progressPercentage = Fraction(GetChallengeProgress(slot), GetChallengeGoal(slot));
        if (gameOver) s.soundBar = s.progressPercentage > s.oldProgress;
        s.visualProgress = std::min(s.oldProgress, 1.0f);
        if (s.endBar) s.endBar->localScale = {s.visualProgress, 1.0f};
        s.progressPercentage = std::min(s.progressPercentage, 1.0f);
    }
    CheckChallengeNotifiers();
    startWait = gameOver;
    host_.sequencer.Stop("GameOverChallengOrder");
    host_.sequencer.Start("GameOverChallengOrder", GameOverChallengOrder());
}

host::Sequence ChallengeManager::GameOverChallengOrder() {
    if (startWait) co_await host::WaitSeconds{1.5f};
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slot > 0) co_await host::WaitSeconds{0.25f};
        Slot& s = slots[slot];
        if (s.soundBar) PlaySound(barProgressSound, 0.2f);
        s.updateBar = true;
    }
}

void ChallengeManager::UpdateEndScreenBar(int slot) {
    Slot& s = slots[slot];
    if (!s.updateBar) return;
    s.visualProgress = std::min(s.visualProgress + (s.progressPercentage - s.visualProgress) * kBarEasing, 1.0f);
    if (std::isnan(s.visualProgress) || !s.endBar) return;
    const float v = s.visualProgress;
    s.endBar->localScale = {v, 1.0f};
    s.endBar->color = v == 1.0f   ? challengeColorCompleted
                      : v < 0.25f ? challengeColorRed
                      : v < 0.5f  ? challengeColorOrange
                      : v < 0.75f ? challengeColorYellow
                                  : challengeColorGreen;
}

void ChallengeManager::CheckChallengeNotifiers() {
    bool claimable = false;
    for (int slot = 0; slot < kSlots && !claimable; ++slot)
        claimable = GetChallengeGoal(slot) > 0.0f && Fraction(GetChallengeProgress(slot), GetChallengeGoal(slot)) >= 1.0f;
    Show(endScreenChallengeNotifier, claimable);
    if (claimable && ++gamesSinceClaimingChallenges > 2) Show(unclaimedChallengesGuideHand, true);
    SetText(endScreenTapToChallengeText, claimable ? "tap to claim rewards" : "tap to view challenges");
    if (HasAccessToChallengeSlot(1)) SetText(endScreenTapToChallengeText, "");
}

// ---- Claiming ----

void ChallengeManager::ClaimChallenge(int challenge) {
    if (!ValidSlot(challenge)) return;
    if (challenge == 2 && !HasAccessToChallengeSlot(1)) return;
    if (challenge > 0 && !HasAccessToChallengeSlot(challenge)) {
        if (sendToPurchases) sendToPurchases(challenge == 1 ? "BuyChallengeSlot2" : "BuyChallengeSlot3");
        return;
    }
    AudioManager* audio = AudioManager::instance;
    const int state = GetChallengeState(challenge);
    const float goal = GetChallengeGoal(challenge);
    if (state == 1 && goal > 0.0f && GetChallengeProgress(challenge) >= goal) {
        const std::string type = GetChallengeRewardType(challenge);
        const int amount = GetChallengeReward(challenge);
        Show(slots[challenge].claimHand, false);
        if (amount > 0 && IsWalletType(type)) {
            RunPayout({challenge, type, amount, Balance(type)});
        } else {
            DetermineNewChallenge(challenge);
        }
    } else if (state == 1) {
        host::SceneObject* panel = slots[challenge].panel;
        if (panel && panel->animator) panel->animator->SetTrigger("Shake");
        if (audio) PlaySound(audio->mildErrorSound, 1.0f);
    } else if (state == 0) {
        if (Balance("SpecialCurrency") >= rerollPrice) {
            RunPayout({challenge, "SpecialCurrency", -rerollPrice, Balance("SpecialCurrency")});
        } else {
            if (openPlugScreen) openPlugScreen("Challenges", "Diamonds");
            if (audio) PlaySound(audio->mildErrorSound, 1.0f);
        }
    }
}

void ChallengeManager::TrashChallenge(int challenge) {
    if (AudioManager::instance) PlaySound(AudioManager::instance->trashSound, 1.0f);
    ResetChallenge(challenge);
}

void ChallengeManager::ResetChallenge(int challenge) {
    // The countdown is written at once: a relaunch must not find an empty slot with no wait.
    if (ValidSlot(challenge) && GetChallengeState(challenge) == 1) EmptySlot(challenge);
    UpdateAllChallenges();
}

void ChallengeManager::PlaySound(const std::string& clip, float volume) {
    if (AudioManager::instance) AudioManager::instance->PlayRequestedClip(clip, volume);
}

// ---- Pay-outs ----
//
// A claim draws the slot's next challenge and then pays the reward, so that the draw sees the
// level the player claimed at; a refill draws and then takes the diamonds. Each is several
// writes, and a kill may fall between any two. So the change is first written as one journal
// entry with the balance it starts from, then the slot is drawn, the wallet changed, and the
// entry cleared. A launch that finds an entry left over looks at the balance: moved, both steps
// are done (the draw came first); unchanged, the money has not moved, so it draws again (a draw
// cut short or never seen costs nothing) and pays. A completed challenge whose entry is written
// can no longer be claimed (the draw replaces it), and one whose entry is not has paid nothing.

int ChallengeManager::Balance(const std::string& type) const {
    if (type == "Experience") return host_.prefs.GetInt(DataManager::xpPref);
    if (type == "Currency") return host_.prefs.GetInt(DataManager::currencyPref);
    if (type == "SpecialCurrency") return host_.prefs.GetInt(DataManager::specialCurrencyPref);
    return 0;
}

void ChallengeManager::ApplyWalletChange(const std::string& type, int amount) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (type == "Experience") gm->ModifyExperience(amount);
    else if (const std::optional<progress::Currency> c = progress::ParseCurrency(type)) progress::Economy::instance->wallet.Add(*c, amount);
}

void ChallengeManager::RunPayout(const Payout& p) {
    std::ostringstream entry;
    entry << p.slot << ' ' << p.type << ' ' << p.amount << ' ' << p.before;
    host_.prefs.SetString(challengePayoutPref, entry.str());
    FinishPayout(p);
}

void ChallengeManager::FinishPayout(const Payout& p) {
    if (Balance(p.type) == p.before) {
        DetermineNewChallenge(p.slot);
        if (p.amount > 0 && DataManager::instance) DataManager::instance->AddAnalyticsEvent("Challenge", "Claim", 1);
        ApplyWalletChange(p.type, p.amount);
    }
    host_.prefs.SetString(challengePayoutPref, "");
}

std::optional<ChallengeManager::Payout> ChallengeManager::PendingPayout() const {
    const std::string entry = host_.prefs.GetString(challengePayoutPref);
    if (entry.empty()) return std::nullopt;
    std::istringstream in(entry);
    Payout p;
    std::string rest;
    if (!(in >> p.slot >> p.type >> p.amount >> p.before) || (in >> rest)) return std::nullopt;
    // Only what a claim or a refill writes is carried out.
    const bool reward = p.amount >= 1 && p.amount <= MostRewardFor(p.type);
    const bool refill = p.type == "SpecialCurrency" && p.amount < 0 && p.amount >= -MostRewardFor(p.type);
    if (!ValidSlot(p.slot) || !(reward || refill)) return std::nullopt;
    return p;
}

void ChallengeManager::RecoverPendingPayout() {
    if (host_.prefs.GetString(challengePayoutPref).empty()) return;
    // An entry no claim or refill wrote is dropped.
    if (const std::optional<Payout> p = PendingPayout()) FinishPayout(*p);
    else host_.prefs.SetString(challengePayoutPref, "");
}
