// Drawing a challenge from the templates, reading an objective apart, and its description.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "challenges/ChallengeManager.h"
#include "collection/CollectionManager.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameState.h"

namespace {

// The categories an objective can link, in the order they are looked for.
const char* const kLinkCategories[] = {"Character", "Racket", "Ball", "Map"};

// The items an objective can name; none without a collection.
const Catalogue* Items() { return CollectionManager::instance ? &CollectionManager::instance->catalogue : nullptr; }

constexpr int kTopPlayerLevel = 99;
constexpr int kTopTier = 5;

// The tier's exclusive bound at a shown level: tier 1 below level 10, up to 5 from level 25.
int TierBound(int shownLevel) {
    if (shownLevel <= 0) return 1;
    if (shownLevel < 10) return 2;
    if (shownLevel < 15) return 3;
    if (shownLevel < 20) return 4;
    if (shownLevel < 25) return 5;
    return 6;
}

int ExperienceReward(int tier, int playerLevel) { return tier * (10 * playerLevel + 260); }

std::string TwoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The shortest decimal form, never an exponent: 15, 2.5, 10000.
std::string GoalText(float goal) {
    if (goal == std::floor(goal) && std::fabs(goal) < 1e9f) return std::to_string(static_cast<long long>(goal));
    return host::FormatFloat(goal);
}

}  // namespace

// The link's digits stand right after the category word; anything else reads as item 0.
int ChallengeManager::LinkedIndex(const std::string& objective, const std::string& category) {
    const size_t at = category.size();
    if (objective.size() < at + 2) return 0;
    int value = 0;
    const char* first = objective.data() + at;
    const auto [end, error] = std::from_chars(first, first + 2, value);
    return error == std::errc() && end == first + 2 ? value : 0;
}

int ChallengeManager::MostRewardFor(const std::string& type) {
    if (type == "Experience") return ExperienceReward(kTopTier, kTopPlayerLevel);
    if (type == "Currency") return 20 * kTopTier;
    if (type == "SpecialCurrency") return 2 * kTopTier;
    return 0;
}

void ChallengeManager::DetermineNewChallenge(int number) {
    if (DataManager::instance) DataManager::instance->AddAnalyticsEvent("Challenge", "Determine", 1);
    const bool first = number == 0 && host_.prefs.GetInt(firstChallengePref) == 0;
    if (!first && AudioManager::instance)
        AudioManager::instance->PlayRequestedClip(AudioManager::instance->newChallengeSound, 1.0f);

    const int shownLevel = rally::state.playerLevel + 1;
    std::vector<size_t> eligible;
    for (size_t i = 0; i < templates.size(); ++i)
        if (templates[i].level <= shownLevel) eligible.push_back(i);
    // Content without an action for this level is caught by its check; here it draws nothing.
    if (eligible.empty()) {
        UpdateAllChallenges();
        return;
    }

    std::string objective = DrawItemLink();
    const size_t action = eligible[static_cast<size_t>(host_.random.Below(static_cast<int>(eligible.size())))];
    objective += templates[action].action;
    const int tier = host_.random.Range(1, TierBound(shownLevel));
    float goal = static_cast<float>(tier) * static_cast<float>(templates[action].baseGoal);
    if (first) {
        goal = rally::state.buildType == "Demo" ? 10000.0f : 15.0f;
        objective = "Shots";
    }
    if (goal <= 0.0f) goal = 1.0f;

    const int roll = first ? 80 : host_.random.Below(101);
    std::string rewardType = "SpecialCurrency";
    int rewardAmount = 2 * tier;
    if (roll < 61) {
        rewardType = "Experience";
        rewardAmount = ExperienceReward(tier, rally::state.playerLevel);
    } else if (roll < 91) {
        rewardType = "Currency";
        rewardAmount = 20 * tier;
    }

    if (ValidSlot(number)) {
        const SlotKeys& keys = Keys(number);
        // Progress goes first and the state last, so that no kill between two writes leaves a
        // record that is complete without having been played, or active without its goal.
        host_.prefs.SetFloat(keys.progress, 0.0f);
        host_.prefs.SetString(keys.objective, objective);
        host_.prefs.SetFloat(keys.goal, goal);
        host_.prefs.SetInt(keys.rewardAmount, rewardAmount);
        host_.prefs.SetString(keys.rewardType, rewardType);
        host_.prefs.SetFloat(keys.timer, 0.0f);
        slots[number].state = 1;
        host_.prefs.SetInt(keys.state, 1);
        if (first) host_.prefs.SetInt(firstChallengePref, 1);
    }
    UpdateAllChallenges();
}

// A category drawn one time in five each, then one of the items the player can see in it; a
// category with fewer than two such items links nothing.
std::string ChallengeManager::DrawItemLink() {
    const int k = host_.random.Below(5);
    if (k == 0 || !CollectionManager::instance) return "";
    const std::string category = kLinkCategories[k - 1];
    const Catalogue& c = CollectionManager::instance->catalogue;
    const int reached = category == "Map" ? host_.prefs.GetInt(DataManager::hiscorePref) : rally::state.playerLevel + 1;
    int qualifying = 0;
    for (int i = 0; i < c.Count(category); ++i)
        if (c.Find(category, i)->levelRequirement <= reached) ++qualifying;
    // Two digits name the item, so only the first hundred can be linked.
    qualifying = std::min(qualifying, 100);
    if (qualifying < 2) return "";
    return category + TwoDigits(host_.random.Below(qualifying));
}

// The objective as the generator writes it: an optional category word with two digits, then
// one action of the templates, nothing else. Anything else is no objective of this game.
std::optional<ChallengeManager::Objective> ChallengeManager::ParseObjective(const std::string& objective) const {
    Objective parsed;
    std::string rest = objective;
    for (const char* category : kLinkCategories) {
        const std::string word = category;
        if (objective.rfind(word, 0) != 0) continue;
        if (objective.size() < word.size() + 2 || !std::isdigit(static_cast<unsigned char>(objective[word.size()])) ||
            !std::isdigit(static_cast<unsigned char>(objective[word.size() + 1])))
            return std::nullopt;
        parsed.category = word;
        parsed.itemIndex = LinkedIndex(objective, word);
        const Catalogue* items = Items();
        if (items && !items->Find(word, parsed.itemIndex)) return std::nullopt;
        rest = objective.substr(word.size() + 2);
        break;
    }
    for (size_t i = 0; i < templates.size(); ++i)
        if (rest == templates[i].action) {
            parsed.action = i;
            return parsed;
        }
    return std::nullopt;
}

std::string ChallengeManager::GetChallengeDescWithChallengeString(const std::string& chalString,
                                                                  int challengeNumber) const {
    const auto found = std::find_if(templates.begin(), templates.end(), [&](const ChallengeTemplate& t) {
        return chalString.find(t.action) != std::string::npos;
    });
    if (found == templates.end()) return "";

    const std::string goal = GoalText(GetChallengeGoal(challengeNumber));
    std::string text;
    for (const char ch : found->description) {
        if (ch == '_') text += " " + goal + " ";
        else text += ch;
    }

    for (const char* category : kLinkCategories) {
        if (chalString.find(category) == std::string::npos) continue;
        const Catalogue* items = Items();
        if (const ItemCommon* item = items ? items->Find(category, LinkedIndex(chalString, category)) : nullptr)
            text += (std::string(category) == "Map" ? " at " : " with ") + item->name;
        break;
    }
    return text;
}
