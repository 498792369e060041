#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "challenges/ChallengeTemplate.h"
#include "host/Host.h"

// The three challenge slots: each holds at most one generated objective (an action, sometimes
// only with a given item in use) with a goal and a reward. The record lives in the store; the
// states, timers and access flags are kept here as well. Split by concern over
// ChallengeManager.cpp (record, slots, clocks), _Generation.cpp, _Progress.cpp, _Events.cpp (what
// play reports) and _Console.cpp.
class ChallengeManager {
public:
    static inline ChallengeManager* instance = nullptr;

    static constexpr int kSlots = 3;
    // A claim or a paid refill between its first write and its last; see RecoverPendingPayout.
    static inline const std::string challengePayoutPref = "ChallengePayout";
    static inline const std::string firstChallengePref = "FirstChallenge";

    std::vector<ChallengeTemplate> templates;  // authored; see content::ShippedChallengeTemplates

    // ---- A slot's views: the challenges screen, the menu strip and the end-screen row (ChallengeManager_Screen.cpp) ----
    // Of each pair one layer shows: hidden or revealed, locked or unlocked, live (a challenge) or
    // offline (empty, counting down).
    struct SlotLayers {
        host::SceneObject* hidden = nullptr;
        host::SceneObject* revealed = nullptr;
        host::SceneObject* locked = nullptr;
        host::SceneObject* unlocked = nullptr;
        host::SceneObject* live = nullptr;
        host::SceneObject* offline = nullptr;
        void Register(host::Registrar& r) { TR_FIELDS(r, hidden, revealed, locked, unlocked, live, offline); }
    };
    struct SlotViews {
        SlotLayers screen;     // challengeNhidden ...
        SlotLayers menu;       // menuChallengeNhidden ...
        SlotLayers endScreen;  // endScreenChallengeNhidden ...
        std::vector<host::SceneObject*> texts;  // blank while complete
        host::SceneObject* screenDescription = nullptr;  // challengeScreenDescriptionNtext
        host::SceneObject* menuDescription = nullptr;    // menuChallengeNdescription, a ticker
        host::SceneObject* rewardText = nullptr;
        host::SceneObject* endScreenRewardText = nullptr;
        host::SceneObject* rewardImage = nullptr;
        host::SceneObject* endScreenRewardSymbolImage = nullptr;
        host::SceneObject* doubleXp = nullptr;
        host::SceneObject* progressText = nullptr;
        std::vector<host::SceneObject*> bars;
        std::vector<host::SceneObject*> doneCheckmarks;
        std::vector<host::SceneObject*> completedHolders;
        host::SceneObject* claimButton = nullptr;  // bright only while the challenge pays
        std::vector<host::SceneObject*> timerTexts;
        std::vector<host::SceneObject*> timerPies;  // fill grows to 1 as the wait ends
    };

    // ---- Slots and clocks ----
    // One slot. The console names each field with the slot's number, as the fields of one class
    // would be: challenge1state, challenge2timer, endScreenChallenge3oldProgress ... (RegisterSlots).
    struct Slot {
        int state = 0;  // 1 holds a challenge; 0 is empty and counts down
        float timer = 0.0f;
        bool access = false;
        int levelRequirement = 1;  // the shown level that opens it without a purchase
        // One run: the objective it started with and the end screen's bar.
        std::string runObjective{};
        float progressPercentage = 0.0f;
        float oldProgress = 0.0f;
        float visualProgress = 0.0f;
        bool updateBar = false;
        bool soundBar = false;
        // Scene references.
        host::SceneObject* panel = nullptr;  // "Shake" on a refused claim
        host::SceneObject* claimHand = nullptr;
        host::SceneObject* endDescription = nullptr;
        host::SceneObject* endBar = nullptr;  // horizontal scale is the fill
        host::SceneObject* unlockLevelText = nullptr;  // of the slots one can buy
        SlotViews views{};
    };
    std::array<Slot, kSlots> slots{{{.levelRequirement = 1}, {.levelRequirement = 20}, {.levelRequirement = 40}}};
    int rerollPrice = 2;
    float defaultTimer = 120.0f;
    bool startWait = false;
    int gamesSinceClaimingChallenges = 0;

    // ---- Scene references ----
    host::SceneObject* ingameChallengeNotificationHolder = nullptr;  // its animator plays "ChallengeCompleted"
    host::SceneObject* endScreenChallengeNotifier = nullptr;
    host::SceneObject* endScreenTapToChallengeText = nullptr;
    host::SceneObject* unclaimedChallengesGuideHand = nullptr;
    host::Color challengeColorGreen = host::Color::Rgb(0x2ecc71);
    host::Color challengeColorYellow = host::Color::Rgb(0xf1c40f);
    host::Color challengeColorOrange = host::Color::Rgb(0xf39c12);
    host::Color challengeColorRed = host::Color::Rgb(0xd64545);
    host::Color challengeColorCompleted = host::Color::Rgb(0x3d7dd8);
    std::string barProgressSound = "barProgressSound";
    host::Color endScreenChallengeDescCompletedColor = host::Color::Rgb(0x2ecc71);
    host::Color endScreenChallengeDescNormalColor = host::Color::Rgb(0xffffff);
    host::Color claimReadyColor = host::Color::Rgb(0x2ecc71);
    host::Color claimWaitingColor = host::Color::Rgb(0x5b6b7f);
    host::SceneObject* challengeScreen = nullptr;  // "State" 1 while closing
    host::SceneObject* debugTextForChallenges = nullptr;
    bool updateMenuScrolls = true;
    bool updateEndscreenScrolls = true;
    float notificationTime = 2.5f;  // game seconds the completion notification stays

    // ---- Where a refused claim or a view change goes; unset, nothing happens ----
    std::function<void(const std::string& message)> sendToPurchases;  // "BuyChallengeSlot2" / "3"
    std::function<void(const std::string& source, const std::string& missingItem)> openPlugScreen;
    std::function<void()> refreshViews;  // the screens' part of UpdateAllChallenges

    explicit ChallengeManager(host::Host& host);
    ~ChallengeManager();
    ChallengeManager(const ChallengeManager&) = delete;
    ChallengeManager& operator=(const ChallengeManager&) = delete;

    void Awake();  // hears play's reports from here on
    // Where a refused claim goes: the slot purchases and the offer screen.
    void InstallShopWiring();
    // Loads the slots (repairing what no play could have written), finishes a pay-out a kill
    // cut short, and makes the first challenge of a fresh installation.
    void FirstFrame();
    void Update();  // the end-screen bars and the countdown of empty slots

    // ---- Record and slots ----
    void DetermineNewChallenge(int number);
    bool HasAccessToChallengeSlot(int number) const;
    void UpdateGlobalChallengeAccess();
    bool ChallengeSlotIsRevealed(int number) const;
    void BoughtSlotAftermath(int slot);
    void NegateTimeFromChallengeTimers(float seconds);
    void SaveAllChallengeTimers();
    float GetChallengeProgress(int challenge) const;
    float GetChallengeGoal(int challenge) const;
    int GetChallengeState(int number) const;
    std::string GetChallengeString(int challenge) const;
    int GetChallengeReward(int challenge) const;
    std::string GetChallengeRewardType(int challenge) const;
    std::string GetChallengeDescWithChallengeString(const std::string& chalString, int challengeNumber) const;
    void UpdateAllChallenges();

    // ---- Progress and claiming ----
    void ProgressChallenges(const std::string& entryAction, float incrementAmount, float reqToFullCompletition = -100.0f);
    bool CheckIfChallengeReqsAreMet(const std::string& entryChallenge) const;
    bool IsItemLinkedWithChallenge(const std::string& category, int index) const;
    void HandleChallengesOnGameStart();
    void HandleChallengesOnEndgame(bool gameOver);
    host::Sequence GameOverChallengOrder();
    void ClaimChallenge(int challenge);
    void TrashChallenge(int challenge);
    void ResetChallenge(int challenge);
    void CheckChallengeNotifiers();

    // ---- The screen ----
    void OpenChallengeScren();
    void CloseChallengesScreen();
    bool ChallengeScreenIsOpen() const;  // showing and not closing
    void ActivateChallengeScreenGuideHands();
    host::Sequence ActivateChallengeScreenGuideHandsOrder();
    host::Sequence CloseChallengesScreenOrder();

    void Register(host::Registry& registry);

private:
    // The store keys of one slot.
    struct SlotKeys {
        const std::string& objective;
        const std::string& goal;
        const std::string& progress;
        const std::string& state;
        const std::string& timer;
        const std::string& rewardType;
        const std::string& rewardAmount;
        const std::string* purchased;  // bought, it opens below its level; none for the first
    };
    // An objective read apart: the linked item, if any, and the action's template index.
    struct Objective {
        std::string category;  // "" without a link
        int itemIndex = 0;
        size_t action = 0;
    };
    // A wallet change and the slot's next challenge, written as one journal entry first.
    struct Payout {
        int slot = 0;
        std::string type;
        int amount = 0;
        int before = 0;  // the balance before the change: unchanged means not yet applied
    };

    static bool ValidSlot(int n) { return n >= 0 && n < kSlots; }
    static const SlotKeys& Keys(int slot);

    // Record and slots (ChallengeManager.cpp).
    void LoadTimer(int slot);
    void LoadSlot(int slot);
    bool IsSane(int slot) const;
    void EmptySlot(int slot);
    void ReportRepair(const std::string& key);  // before the first repair of a launch
    void RunCountdown(int slot);
    void UpdateEndScreenBar(int slot);

    // The views (ChallengeManager_Screen.cpp).
    void ConnectGate();
    void RefreshSlotViews(int slot);
    void FillLiveSlot(int slot);
    void UpdateSlotCountdownViews(int slot);
    void UpdateTickers();
    bool IsClaimable(int slot) const;
    void RegisterScreen(host::Registrar& r);

    // ChallengeManager_Console.cpp
    void RegisterSlots(host::Registrar& r);
    void RegisterTemplates(host::Registrar& r);

    // Generation (ChallengeManager_Generation.cpp).
    std::string DrawItemLink();
    std::optional<Objective> ParseObjective(const std::string& objective) const;
    static int MostRewardFor(const std::string& type);
    static int LinkedIndex(const std::string& objective, const std::string& category);

    // Reports from play (ChallengeManager_Events.cpp).
    void SubscribeToPlay();
    void ReportPoint(int score, bool aroundTheNet);

    // Pay-outs (ChallengeManager_Progress.cpp).
    int Balance(const std::string& type) const;
    void ApplyWalletChange(const std::string& type, int amount);
    void RunPayout(const Payout& payout);
    void FinishPayout(const Payout& payout);
    std::optional<Payout> PendingPayout() const;
    void RecoverPendingPayout();
    void ShowCompletedNotification();
    host::Sequence ChallengeNotificationOrder();
    void PlaySound(const std::string& clip, float volume);

    host::Host& host_;
    bool repairReported_ = false;
    int64_t timeAway_ = 0;  // heard before the first frame, taken off the clocks in it
};
