// The content check: what the code takes for granted of the authored lists, tested once at
// launch instead of showing up as a wrong item or a crash deep in a screen.
#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "scene/content/Content.h"

namespace content {

namespace {

using Result = std::optional<std::string>;

constexpr int kTopLevel = 100;
constexpr size_t kLinkableItems = 100;  // a challenge links an item by two digits

std::string At(const std::string& list, size_t index) { return list + "[" + std::to_string(index) + "]"; }
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

struct ListSize {
    const char* list;
    size_t size;
};

// Every list of a group has one entry per entry of its first list.
Result SameLengths(const char* firstList, size_t count, const std::vector<ListSize>& others) {
    for (const ListSize& l : others) {
        if (l.size < count)
            return At(l.list, l.size) + ": missing (" + firstList + " has " + std::to_string(count) + " entries)";
        if (l.size > count)
            return At(l.list, count) + ": one entry too many (" + firstList + " has " + std::to_string(count) + ")";
    }
    return std::nullopt;
}

Result NonEmptyAndDistinct(const char* list, const std::vector<std::string>& v) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].empty()) return At(list, i) + ": empty";
        for (size_t k = 0; k < i; ++k)
            if (v[k] == v[i]) return At(list, i) + ": " + Quoted(v[i]) + " again (also [" + std::to_string(k) + "])";
    }
    return std::nullopt;
}

Result NonEmpty(const char* list, const std::vector<std::string>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].empty()) return At(list, i) + ": empty";
    return std::nullopt;
}

struct StatList {
    const char* list;
    const std::vector<int>* values;
};

// The lists one category of the catalogue has in common.
struct Category {
    const char* namesList;
    const std::vector<std::string>* names;
    std::vector<ListSize> sizes;
    std::vector<std::pair<const char*, const std::vector<std::string>*>> named;  // pictures and sounds
    const char* pricesList;
    const std::vector<int>* prices;
    const char* priceTypesList;
    const std::vector<std::string>* priceTypes;
    const char* requirementsList;
    const std::vector<int>* requirements;
    bool hiscoreRequirement = false;
    std::vector<StatList> stats;  // agility, strength, reach; none for maps
    int statMin = 0;
};

Result CheckPrices(const Category& c) {
    for (size_t i = 0; i < c.prices->size(); ++i) {
        const int price = (*c.prices)[i];
        const std::string& type = (*c.priceTypes)[i];
        if (price < 0) return At(c.pricesList, i) + ": " + std::to_string(price) + " is below 0";
        if (type != "Currency" && type != "SpecialCurrency" && type != "IAP")
            return At(c.priceTypesList, i) + ": " + Quoted(type) + " is not \"Currency\", \"SpecialCurrency\" or \"IAP\"";
        // The purchase screen has no way to pay an item priced "IAP": it could never be owned.
        if (type == "IAP" && price > 0) return At(c.priceTypesList, i) + ": \"IAP\" at " + std::to_string(price) + " can never be bought";
    }
    return std::nullopt;
}

// Item 0 is owned from the start, so it must be shown from the start; the rest come in order, so
// that a challenge's item numbering is the catalogue index (maps are also bought in order).
Result CheckRequirements(const Category& c) {
    const std::vector<int>& r = *c.requirements;
    const char* list = c.requirementsList;
    if (r.empty()) return std::nullopt;
    const int first = c.hiscoreRequirement ? 0 : 1;
    if (r[0] > first)
        return At(list, 0) + ": " + std::to_string(r[0]) + " hides item 0, which is owned from the start (at most " +
               std::to_string(first) + ")";
    for (size_t i = 0; i < r.size(); ++i) {
        if (c.hiscoreRequirement) {
            if (r[i] < 0) return At(list, i) + ": hiscore " + std::to_string(r[i]) + " is below 0";
            if (i > 0 && r[i] <= r[i - 1])
                return At(list, i) + ": hiscore " + std::to_string(r[i]) + " is not above map " + std::to_string(i - 1) +
                       "'s " + std::to_string(r[i - 1]);
        } else {
            if (r[i] < 1 || r[i] > kTopLevel)
                return At(list, i) + ": level " + std::to_string(r[i]) + " is outside 1.." + std::to_string(kTopLevel);
            if (i > 0 && r[i] < r[i - 1])
                return At(list, i) + ": level " + std::to_string(r[i]) + " comes before item " + std::to_string(i - 1) +
                       "'s " + std::to_string(r[i - 1]);
        }
    }
    return std::nullopt;
}

Result CheckStats(const Category& c, const StatLimits& limits) {
    for (const StatList& s : c.stats)
        for (size_t i = 0; i < s.values->size(); ++i) {
            const int v = (*s.values)[i];
            if (v < c.statMin || v > limits.itemMax)
                return At(s.list, i) + ": " + std::to_string(v) + " is outside " + std::to_string(c.statMin) + ".." +
                       std::to_string(limits.itemMax);
        }
    return std::nullopt;
}

Result CheckCategory(const Category& c, const StatLimits& limits) {
    const size_t count = c.names->size();
    if (count == 0) return At(c.namesList, 0) + ": missing; item 0 is owned from the start";
    if (count > kLinkableItems)
        return At(c.namesList, kLinkableItems) + ": a challenge can link items 0 to 99 only";
    if (Result r = NonEmptyAndDistinct(c.namesList, *c.names)) return r;
    for (const auto& [list, values] : c.named)
        if (Result r = NonEmpty(list, *values)) return r;
    if (Result r = CheckPrices(c)) return r;
    if (Result r = CheckRequirements(c)) return r;
    return CheckStats(c, limits);
}

Category Characters(const Catalogue& c) {
    Category k;
    k.namesList = "characterNames";
    k.names = &c.characterNames;
    k.sizes = {{"characterThumbnails", c.characterThumbnails.size()},
               {"characterPrices", c.characterPrices.size()},
               {"characterPriceTypes", c.characterPriceTypes.size()},
               {"characterLevelRequirements", c.characterLevelRequirements.size()},
               {"characterStat1s", c.characterStat1s.size()},
               {"characterStat2s", c.characterStat2s.size()},
               {"characterStat3s", c.characterStat3s.size()},
               {"characterHeadSprites", c.characterHeadSprites.size()},
               {"characterShirtColors", c.characterShirtColors.size()},
               {"characterShortsColor", c.characterShortsColor.size()},
               {"characterLooks", c.characterLooks.size()}};
    k.named = {{"characterThumbnails", &c.characterThumbnails}, {"characterHeadSprites", &c.characterHeadSprites}};
    k.pricesList = "characterPrices";
    k.prices = &c.characterPrices;
    k.priceTypesList = "characterPriceTypes";
    k.priceTypes = &c.characterPriceTypes;
    k.requirementsList = "characterLevelRequirements";
    k.requirements = &c.characterLevelRequirements;
    k.stats = {{"characterStat1s", &c.characterStat1s},
               {"characterStat2s", &c.characterStat2s},
               {"characterStat3s", &c.characterStat3s}};
    k.statMin = 0;  // a character's bars are drawn unsigned
    return k;
}

Category Rackets(const Catalogue& c, const StatLimits& limits) {
    Category k;
    k.namesList = "racketNames";
    k.names = &c.racketNames;
    k.sizes = {{"racketThumbnails", c.racketThumbnails.size()},
               {"racketPrices", c.racketPrices.size()},
               {"racketPriceTypes", c.racketPriceTypes.size()},
               {"racketLevelRequirement", c.racketLevelRequirement.size()},
               {"racketStat1s", c.racketStat1s.size()},
               {"racketStat2s", c.racketStat2s.size()},
               {"racketStat3s", c.racketStat3s.size()},
               {"racketSprites", c.racketSprites.size()},
               {"racketSounds", c.racketSounds.size()},
               {"racketSoundVolumes", c.racketSoundVolumes.size()},
               {"racketLooks", c.racketLooks.size()}};
    k.named = {{"racketThumbnails", &c.racketThumbnails},
               {"racketSprites", &c.racketSprites},
               {"racketSounds", &c.racketSounds}};
    k.pricesList = "racketPrices";
    k.prices = &c.racketPrices;
    k.priceTypesList = "racketPriceTypes";
    k.priceTypes = &c.racketPriceTypes;
    k.requirementsList = "racketLevelRequirement";
    k.requirements = &c.racketLevelRequirement;
    k.stats = {{"racketStat1s", &c.racketStat1s}, {"racketStat2s", &c.racketStat2s}, {"racketStat3s", &c.racketStat3s}};
    k.statMin = -limits.itemMax;
    return k;
}

Category Balls(const Catalogue& c, const StatLimits& limits) {
    Category k;
    k.namesList = "ballNames";
    k.names = &c.ballNames;
    k.sizes = {{"ballThumbnails", c.ballThumbnails.size()},
               {"ballPrices", c.ballPrices.size()},
               {"ballPriceTypes", c.ballPriceTypes.size()},
               {"ballLevelRequirement", c.ballLevelRequirement.size()},
               {"ballStat1s", c.ballStat1s.size()},
               {"ballStat2s", c.ballStat2s.size()},
               {"ballStat3s", c.ballStat3s.size()},
               {"ballSprites", c.ballSprites.size()},
               {"ballBounceSounds", c.ballBounceSounds.size()},
               {"ballHitSounds", c.ballHitSounds.size()},
               {"ballLooks", c.ballLooks.size()}};
    k.named = {{"ballThumbnails", &c.ballThumbnails},
               {"ballSprites", &c.ballSprites},
               {"ballBounceSounds", &c.ballBounceSounds},
               {"ballHitSounds", &c.ballHitSounds}};
    k.pricesList = "ballPrices";
    k.prices = &c.ballPrices;
    k.priceTypesList = "ballPriceTypes";
    k.priceTypes = &c.ballPriceTypes;
    k.requirementsList = "ballLevelRequirement";
    k.requirements = &c.ballLevelRequirement;
    k.stats = {{"ballStat1s", &c.ballStat1s}, {"ballStat2s", &c.ballStat2s}, {"ballStat3s", &c.ballStat3s}};
    k.statMin = -limits.itemMax;
    return k;
}

Category Maps(const Catalogue& c) {
    Category k;
    k.namesList = "mapNames";
    k.names = &c.mapNames;
    k.sizes = {{"mapThumbnails", c.mapThumbnails.size()},
               {"mapPrices", c.mapPrices.size()},
               {"mapPriceTypes", c.mapPriceTypes.size()},
               {"mapLevelRequirement", c.mapLevelRequirement.size()},
               {"mapSwatches", c.mapSwatches.size()}};
    k.named = {{"mapThumbnails", &c.mapThumbnails}};
    k.pricesList = "mapPrices";
    k.prices = &c.mapPrices;
    k.priceTypesList = "mapPriceTypes";
    k.priceTypes = &c.mapPriceTypes;
    k.requirementsList = "mapLevelRequirement";
    k.requirements = &c.mapLevelRequirement;
    k.hiscoreRequirement = true;
    return k;
}

Result CheckVolumes(const Catalogue& c) {
    for (size_t i = 0; i < c.racketSoundVolumes.size(); ++i) {
        const float v = c.racketSoundVolumes[i];
        if (!(v > 0.0f && v <= 1.0f)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
            return At("racketSoundVolumes", i) + ": " + buf + " is outside (0, 1]";
        }
    }
    return std::nullopt;
}

// Any character, racket and ball can be worn together: the weakest and the strongest set must
// both stay where play still answers the stat. Reports the racket or ball that goes too far
// (the character when it alone does).
Result CheckStatTotals(const std::array<Category, 3>& worn, const StatLimits& limits) {
    const char* stat[] = {"agility", "strength", "reach"};
    const int floors[] = {limits.agilityFloor, limits.strengthFloor, limits.reachFloor};
    for (size_t j = 0; j < 3; ++j) {
        int lowest = 0, highest = 0;
        std::string lowAt, highAt;
        int lowValue = std::numeric_limits<int>::max(), highValue = std::numeric_limits<int>::min();
        for (const Category& c : worn) {
            const std::vector<int>& v = *c.stats[j].values;
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            lowest += *lo;
            highest += *hi;
            // The last category with the most extreme value names the fault: rackets and balls
            // come after characters.
            if (*lo <= lowValue) lowValue = *lo, lowAt = At(c.stats[j].list, static_cast<size_t>(lo - v.begin()));
            if (*hi >= highValue) highValue = *hi, highAt = At(c.stats[j].list, static_cast<size_t>(hi - v.begin()));
        }
        if (lowest < floors[j])
            return lowAt + ": the weakest set gives " + stat[j] + " " + std::to_string(lowest) + ", below " +
                   std::to_string(floors[j]) + " where play stops answering";
        if (highest > limits.totalMax)
            return highAt + ": the strongest set gives " + stat[j] + " " + std::to_string(highest) + ", above " +
                   std::to_string(limits.totalMax) + " that the bars show";
    }
    return std::nullopt;
}

// Action names play reports to the challenges.
const char* const kReportedActions[] = {"Shots", "Score",    "AroundTheNet", "LargeTable", "SmallTable",
                                        "Hiscore", "Dash",   "Distance",     "Time",       "Coins",
                                        "Diamonds", "Games", "Experience"};

bool IsReportedAction(const std::string& action) {
    return std::find(std::begin(kReportedActions), std::end(kReportedActions), action) != std::end(kReportedActions);
}

// What a pick-up can be; the two protections are granted at a run's start, never picked up.
const char* const kPickUps[] = {"LargeTable", "SmallTable", "SuperStrength", "SuperAgility", "BallSpeed",
                                "BallSlow",   "Sight",      "Currency0",     "Currency1",    "Currency2",
                                "SpecialCurrency", "Life",  "Experience"};

}  // namespace

Result CheckCatalogue(const Catalogue& catalogue, const StatLimits& limits) {
    const Category characters = Characters(catalogue);
    const Category rackets = Rackets(catalogue, limits);
    const Category balls = Balls(catalogue, limits);
    const Category maps = Maps(catalogue);
    for (const Category* c : {&characters, &rackets, &balls, &maps})
        if (Result r = SameLengths(c->namesList, c->names->size(), c->sizes)) return r;
    for (const Category* c : {&characters, &rackets, &balls, &maps})
        if (Result r = CheckCategory(*c, limits)) return r;
    if (Result r = CheckVolumes(catalogue)) return r;
    return CheckStatTotals({characters, rackets, balls}, limits);
}

// Problems are named by the console's list and the row: "challengeTierStages[6]".
Result CheckChallengeTemplates(const ChallengeTemplates& t) {
    if (t.empty()) return At("challengeStrings", 0) + ": missing; the generator needs an action at level 1";
    // A description is taken from the first action the objective contains, so no action may
    // stand inside another.
    std::vector<std::string> actions;
    for (const ChallengeTemplate& row : t) actions.push_back(row.action);
    if (Result r = NonEmptyAndDistinct("challengeStrings", actions)) return r;
    for (size_t i = 0; i < actions.size(); ++i) {
        for (size_t k = 0; k < actions.size(); ++k)
            if (k != i && actions[i].find(actions[k]) != std::string::npos)
                return At("challengeStrings", i) + ": " + Quoted(actions[i]) + " contains " + Quoted(actions[k]) + " ([" +
                       std::to_string(k) + "])";
        if (!IsReportedAction(actions[i])) return At("challengeStrings", i) + ": " + Quoted(actions[i]) + " is never reported by play";
    }
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].description.find('_') == std::string::npos)
            return At("challengeDescriptions", i) + ": no \"_\" to show the goal";
        if (t[i].baseGoal < 1) return At("challengeTierStages", i) + ": " + std::to_string(t[i].baseGoal) + " is below 1";
        if (t[i].level < 1 || t[i].level > kTopLevel)
            return At("challengeLevelRequirements", i) + ": level " + std::to_string(t[i].level) + " is outside 1..100";
    }
    const auto lowest = [](const ChallengeTemplate& a, const ChallengeTemplate& b) { return a.level < b.level; };
    const auto first = std::min_element(t.begin(), t.end(), lowest);
    if (first->level > 1)
        return At("challengeLevelRequirements", static_cast<size_t>(first - t.begin())) + ": the lowest is level " +
               std::to_string(first->level) + ", so level 1 has no challenge to draw";
    return std::nullopt;
}

Result CheckPowerUps(const PowerUpKinds& p) {
    std::vector<std::string> types, sprites;
    for (const PowerUpKind& kind : p) {
        types.push_back(kind.type);
        sprites.push_back(kind.sprite);
    }
    if (Result r = NonEmptyAndDistinct("powerUpTypes", types)) return r;
    for (size_t i = 0; i < types.size(); ++i)
        if (std::find(std::begin(kPickUps), std::end(kPickUps), types[i]) == std::end(kPickUps))
            return At("powerUpTypes", i) + ": " + Quoted(types[i]) + " is not something a pick-up can be";
    if (Result r = NonEmpty("powerUpSprites", sprites)) return r;

    const auto has = [&](const char* type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    bool anyDrawn = false, coinsDrawn = false;
    for (size_t i = 0; i < types.size(); ++i)
        if (p[i].tier == 1) {
            anyDrawn = true;
            coinsDrawn = coinsDrawn || types[i].rfind("Currency", 0) == 0;
        }
    if (!anyDrawn) return At("powerUpTiers", 0) + ": no entry is tier 1, so a pick-up has nothing to draw";
    // A pick-up can turn into these after the draw; its picture is found by its type.
    std::vector<const char*> reachable = {"Life", "SpecialCurrency"};
    if (coinsDrawn) reachable.insert(reachable.end(), {"Currency0", "Currency1", "Currency2"});
    for (const char* type : reachable)
        if (!has(type)) return At("powerUpTypes", types.size()) + ": missing " + Quoted(type) + ", which a pick-up can become";
    return std::nullopt;
}

Result FirstContentProblem(const Catalogue& catalogue, const ChallengeTemplates& templates, const PowerUpKinds& powerUps) {
    if (Result r = CheckCatalogue(catalogue)) return r;
    if (Result r = CheckChallengeTemplates(templates)) return r;
    return CheckPowerUps(powerUps);
}

}  // namespace content
