// What the console can read, set and call on the challenges.
#include "challenges/ChallengeManager.h"

namespace {

// One column of the templates as a list.
template <typename T>
host::Registry::Getter Column(const std::vector<ChallengeTemplate>& rows, T ChallengeTemplate::*member) {
    return [&rows, member] {
        std::vector<T> values;
        for (const ChallengeTemplate& row : rows) values.push_back(row.*member);
        return host::Value(values);
    };
}

}  // namespace

void ChallengeManager::Register(host::Registry& r) {
    const std::string c = "ChallengeManager.";
    host::Registrar fields(r, "ChallengeManager");
    TR_FIELDS(fields, rerollPrice, gamesSinceClaimingChallenges, defaultTimer, notificationTime, startWait, barProgressSound,
              ingameChallengeNotificationHolder, endScreenChallengeNotifier, endScreenTapToChallengeText,
              unclaimedChallengesGuideHand);
    RegisterSlots(r);
    RegisterTemplates(r);

    struct ColorField { const char* name; host::Color& ref; };
    const ColorField colors[] = {
        {"challengeColorGreen", challengeColorGreen}, {"challengeColorYellow", challengeColorYellow},
        {"challengeColorOrange", challengeColorOrange}, {"challengeColorRed", challengeColorRed},
        {"challengeColorCompleted", challengeColorCompleted},
    };
    for (const ColorField& f : colors)
        r.Field(c + f.name, [&ref = f.ref] { return host::Value(ref.Hex()); },
                [&ref = f.ref](const std::string& text) { return host::ParseColor(text, ref); });

    r.Method(c + "DetermineNewChallenge", [this](int number) { DetermineNewChallenge(number); });
    r.Method(c + "HasAccessToChallengeSlot", [this](int number) { return HasAccessToChallengeSlot(number); });
    r.Method(c + "UpdateGlobalChallengeAccess", [this] { UpdateGlobalChallengeAccess(); });
    r.Method(c + "ChallengeSlotIsRevealed", [this](int number) { return ChallengeSlotIsRevealed(number); });
    r.Method(c + "BoughtSlotAftermath", [this](int slot) { BoughtSlotAftermath(slot); });
    r.Method(c + "NegateTimeFromChallengeTimers", [this](float seconds) { NegateTimeFromChallengeTimers(seconds); });
    r.Method(c + "SaveAllChallengeTimers", [this] { SaveAllChallengeTimers(); });
    r.Method(c + "GetChallengeProgress", [this](int challenge) { return GetChallengeProgress(challenge); });
    r.Method(c + "GetChallengeGoal", [this](int challenge) { return GetChallengeGoal(challenge); });
    r.Method(c + "GetChallengeState", [this](int number) { return GetChallengeState(number); });
    r.Method(c + "GetChallengeString", [this](int challenge) { return GetChallengeString(challenge); });
    r.Method(c + "GetChallengeReward", [this](int challenge) { return GetChallengeReward(challenge); });
    r.Method(c + "GetChallengeRewardType", [this](int challenge) { return GetChallengeRewardType(challenge); });
    r.Method(c + "GetChallengeDescWithChallengeString", [this](std::string chalString, int challengeNumber) {
        return GetChallengeDescWithChallengeString(chalString, challengeNumber);
    });
    r.Method(c + "UpdateAllChallenges", [this] { UpdateAllChallenges(); });
    r.Method(c + "ProgressChallenges", [this](std::string entryAction, float incrementAmount, float req) {
        ProgressChallenges(entryAction, incrementAmount, req);
    });
    r.Method(c + "CheckIfChallengeReqsAreMet", [this](std::string entry) { return CheckIfChallengeReqsAreMet(entry); });
    r.Method(c + "IsItemLinkedWithChallenge",
             [this](std::string category, int index) { return IsItemLinkedWithChallenge(category, index); });
    r.Method(c + "HandleChallengesOnGameStart", [this] { HandleChallengesOnGameStart(); });
    r.Method(c + "HandleChallengesOnEndgame", [this](bool gameOver) { HandleChallengesOnEndgame(gameOver); });
    r.Method(c + "GameOverChallengOrder",
             [this] { host_.sequencer.Start("GameOverChallengOrder", GameOverChallengOrder()); });
    r.Method(c + "ClaimChallenge", [this](int challenge) { ClaimChallenge(challenge); });
    r.Method(c + "TrashChallenge", [this](int challenge) { TrashChallenge(challenge); });
    r.Method(c + "ResetChallenge", [this](int challenge) { ResetChallenge(challenge); });
    r.Method(c + "CheckChallengeNotifiers", [this] { CheckChallengeNotifiers(); });
    RegisterScreen(r);
}

// Each slot's fields under the numbered names scripts use, e.g. "challenge2timer".
void ChallengeManager::RegisterSlots(host::Registry& r) {
    const std::string c = "ChallengeManager.";
    for (int slot = 0; slot < kSlots; ++slot) {
        Slot& s = slots[slot];
        const std::string n = std::to_string(slot + 1);
        r.Field(c + "challenge" + n + "state", s.state);
        r.Field(c + "challenge" + n + "timer", s.timer);
        r.Field(c + "accessToChallenge" + n, s.access);
        r.Field(c + "slot" + n + "levelRequirement", s.levelRequirement);
        r.Field(c + "prefSaverChallengeString" + n, s.runObjective);
        r.Field(c + "challenge" + n + "progressPercentage", s.progressPercentage);
        r.Field(c + "endScreenChallenge" + n + "oldProgress", s.oldProgress);
        r.Field(c + "endScreenChallenge" + n + "visualProgress", s.visualProgress);
        r.Field(c + "updateEndScreenChallenge" + n + "bar", s.updateBar);
        r.Field(c + "soundBar" + n, s.soundBar);
        r.Field(c + "challengeSlot" + n, s.panel);
        r.Field(c + "challenge" + n + "claimGuideHand", s.claimHand);
        r.Field(c + "endscreenChallenge" + n + "description", s.endDescription);
        r.Field(c + "endScreenChallenge" + n + "progressBar", s.endBar);
        if (slot > 0) r.Field(c + "challengeSlot" + n + "unlockLevelReqText", s.unlockLevelText);
    }
}

// The templates column by column, read-only, under the list names scripts use.
void ChallengeManager::RegisterTemplates(host::Registry& r) {
    const std::string c = "ChallengeManager.";
    r.Field(c + "challengeStrings", Column(templates, &ChallengeTemplate::action));
    r.Field(c + "challengeDescriptions", Column(templates, &ChallengeTemplate::description));
    r.Field(c + "challengeTierStages", Column(templates, &ChallengeTemplate::baseGoal));
    r.Field(c + "challengeLevelRequirements", Column(templates, &ChallengeTemplate::level));
}
