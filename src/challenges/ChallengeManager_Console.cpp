// What the console can read, set and call on the challenges.
#include "challenges/ChallengeManager.h"

// Two sets of numbers meet here: the methods take slots counted from 0, while the per-slot field
// names count from 1, so DetermineNewChallenge(1) fills the slot whose state is "challenge2state".
void ChallengeManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "ChallengeManager");
    // Keep rerollPrice within 1 to 10: PendingPayout accepts a refill of at most 2 * 5 diamonds,
    // and an entry outside that range is dropped at recovery instead of finished.
    TR_FIELDS(r, rerollPrice, gamesSinceClaimingChallenges, defaultTimer, notificationTime, startWait, barProgressSound,
              ingameChallengeNotificationHolder, endScreenChallengeNotifier, endScreenTapToChallengeText,
              unclaimedChallengesGuideHand);
    TR_FIELDS(r, challengeColorGreen, challengeColorYellow, challengeColorOrange, challengeColorRed,
              challengeColorCompleted);
    RegisterSlots(r);
    RegisterTemplates(r);

    TR_METHOD(r, DetermineNewChallenge);
    TR_METHOD(r, HasAccessToChallengeSlot);
    TR_METHOD(r, UpdateGlobalChallengeAccess);
    TR_METHOD(r, ChallengeSlotIsRevealed);
    TR_METHOD(r, BoughtSlotAftermath);
    TR_METHOD(r, NegateTimeFromChallengeTimers);
    TR_METHOD(r, SaveAllChallengeTimers);
    TR_METHOD(r, GetChallengeProgress);
    TR_METHOD(r, GetChallengeGoal);
    TR_METHOD(r, GetChallengeState);
    TR_METHOD(r, GetChallengeString);
    TR_METHOD(r, GetChallengeReward);
    TR_METHOD(r, GetChallengeRewardType);
    TR_METHOD(r, GetChallengeDescWithChallengeString);
    TR_METHOD(r, UpdateAllChallenges);
    // A third argument above 0 completes instead of adding: with 50, a goal of 40 is met at once
    // and a goal of 60 stays untouched.
    TR_METHOD(r, ProgressChallenges);
    TR_METHOD(r, CheckIfChallengeReqsAreMet);
    TR_METHOD(r, IsItemLinkedWithChallenge);
    TR_METHOD(r, HandleChallengesOnGameStart);
    TR_METHOD(r, HandleChallengesOnEndgame);
    // A coroutine that waits between slots, hence the sequencer. It only releases the bars;
    // HandleChallengesOnEndgame must have set their start and target first.
    TR_ORDER(r, host_.sequencer, GameOverChallengOrder);
    TR_METHOD(r, ClaimChallenge);
    TR_METHOD(r, TrashChallenge);
    TR_METHOD(r, ResetChallenge);
    TR_METHOD(r, CheckChallengeNotifiers);
    RegisterScreen(r);
}

// Each slot's fields under the numbered names scripts use, e.g. "challenge2timer".
void ChallengeManager::RegisterSlots(host::Registrar& r) {
    for (int slot = 0; slot < kSlots; ++slot) {
        Slot& s = slots[slot];
        const std::string n = std::to_string(slot + 1);
        r.Field("challenge" + n + "state", s.state);
        r.Field("challenge" + n + "timer", s.timer);
        r.Field("accessToChallenge" + n, s.access);
        r.Field("slot" + n + "levelRequirement", s.levelRequirement);
        // ProgressChallenges matches reports against this snapshot from the run's start, not
        // against the stored objective.
        r.Field("prefSaverChallengeString" + n, s.runObjective);
        // A fraction despite its name: 30 of 40 is 0.75. It can pass 1 until
        // HandleChallengesOnEndgame caps it, after comparing it with oldProgress for the sound.
        r.Field("challenge" + n + "progressPercentage", s.progressPercentage);
        r.Field("endScreenChallenge" + n + "oldProgress", s.oldProgress);
        r.Field("endScreenChallenge" + n + "visualProgress", s.visualProgress);
        r.Field("updateEndScreenChallenge" + n + "bar", s.updateBar);
        r.Field("soundBar" + n, s.soundBar);
        r.Field("challengeSlot" + n, s.panel);
        r.Field("challenge" + n + "claimGuideHand", s.claimHand);
        r.Field("endscreenChallenge" + n + "description", s.endDescription);
        r.Field("endScreenChallenge" + n + "progressBar", s.endBar);
        if (slot > 0) r.Field("challengeSlot" + n + "unlockLevelReqText", s.unlockLevelText);
    }
}

// The templates column by column, read-only, under the list names scripts use.
void ChallengeManager::RegisterTemplates(host::Registrar& r) {
    // One index across these four columns is one template.
    r.Field("challengeStrings", host::Column(templates, &ChallengeTemplate::action));
    r.Field("challengeDescriptions", host::Column(templates, &ChallengeTemplate::description));
    // The goal at tier 1; a higher tier multiplies it, so 20 at tier 3 asks for 60.
    r.Field("challengeTierStages", host::Column(templates, &ChallengeTemplate::baseGoal));
    // Compared with the shown level, which is playerLevel + 1.
    r.Field("challengeLevelRequirements", host::Column(templates, &ChallengeTemplate::level));
}
