// What the console can read, set and call on the challenges.
#include "challenges/ChallengeManager.h"

void ChallengeManager::Register(host::Registry& r) {
    const std::string c = "ChallengeManager.";
    r.Field(c + "challengeStrings", challengeStrings);
    r.Field(c + "challengeDescriptions", challengeDescriptions);
    r.Field(c + "challengeTierStages", challengeTierStages);
    r.Field(c + "challengeLevelRequirements", challengeLevelRequirements);

    struct IntField { const char* name; int& ref; };
    const IntField ints[] = {
        {"challenge1state", challenge1state}, {"challenge2state", challenge2state}, {"challenge3state", challenge3state},
        {"slot1levelRequirement", slot1levelRequirement}, {"slot2levelRequirement", slot2levelRequirement},
        {"slot3levelRequirement", slot3levelRequirement}, {"rerollPrice", rerollPrice},
        {"gamesSinceClaimingChallenges", gamesSinceClaimingChallenges},
    };
    for (const IntField& f : ints) r.Field(c + f.name, f.ref);

    struct FloatField { const char* name; float& ref; };
    const FloatField floats[] = {
        {"challenge1timer", challenge1timer}, {"challenge2timer", challenge2timer}, {"challenge3timer", challenge3timer},
        {"defaultTimer", defaultTimer}, {"notificationTime", notificationTime},
        {"challenge1progressPercentage", challenge1progressPercentage},
        {"challenge2progressPercentage", challenge2progressPercentage},
        {"challenge3progressPercentage", challenge3progressPercentage},
        {"endScreenChallenge1oldProgress", endScreenChallenge1oldProgress},
        {"endScreenChallenge2oldProgress", endScreenChallenge2oldProgress},
        {"endScreenChallenge3oldProgress", endScreenChallenge3oldProgress},
        {"endScreenChallenge1visualProgress", endScreenChallenge1visualProgress},
        {"endScreenChallenge2visualProgress", endScreenChallenge2visualProgress},
        {"endScreenChallenge3visualProgress", endScreenChallenge3visualProgress},
    };
    for (const FloatField& f : floats) r.Field(c + f.name, f.ref);

    struct BoolField { const char* name; bool& ref; };
    const BoolField bools[] = {
        {"accessToChallenge1", accessToChallenge1}, {"accessToChallenge2", accessToChallenge2},
        {"accessToChallenge3", accessToChallenge3},
        {"updateEndScreenChallenge1bar", updateEndScreenChallenge1bar},
        {"updateEndScreenChallenge2bar", updateEndScreenChallenge2bar},
        {"updateEndScreenChallenge3bar", updateEndScreenChallenge3bar},
        {"soundBar1", soundBar1}, {"soundBar2", soundBar2}, {"soundBar3", soundBar3}, {"startWait", startWait},
    };
    for (const BoolField& f : bools) r.Field(c + f.name, f.ref);

    r.Field(c + "prefSaverChallengeString1", prefSaverChallengeString1);
    r.Field(c + "prefSaverChallengeString2", prefSaverChallengeString2);
    r.Field(c + "prefSaverChallengeString3", prefSaverChallengeString3);
    r.Field(c + "barProgressSound", barProgressSound);

    struct ObjectField { const char* name; host::SceneObject*& ref; };
    const ObjectField objects[] = {
        {"ingameChallengeNotificationHolder", ingameChallengeNotificationHolder},
        {"challengeSlot1", challengeSlot1}, {"challengeSlot2", challengeSlot2}, {"challengeSlot3", challengeSlot3},
        {"challenge1claimGuideHand", challenge1claimGuideHand}, {"challenge2claimGuideHand", challenge2claimGuideHand},
        {"challenge3claimGuideHand", challenge3claimGuideHand},
        {"endscreenChallenge1description", endscreenChallenge1description},
        {"endscreenChallenge2description", endscreenChallenge2description},
        {"endscreenChallenge3description", endscreenChallenge3description},
        {"endScreenChallenge1progressBar", endScreenChallenge1progressBar},
        {"endScreenChallenge2progressBar", endScreenChallenge2progressBar},
        {"endScreenChallenge3progressBar", endScreenChallenge3progressBar},
        {"endScreenChallengeNotifier", endScreenChallengeNotifier},
        {"endScreenTapToChallengeText", endScreenTapToChallengeText},
        {"unclaimedChallengesGuideHand", unclaimedChallengesGuideHand},
    };
    for (const ObjectField& f : objects) r.Field(c + f.name, f.ref);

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
