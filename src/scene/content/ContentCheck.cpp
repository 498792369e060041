// The content check: what the code takes for granted of the authored rows, tested once at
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

template <class Item, class T>
std::vector<T> ColumnOf(const std::vector<Item>& rows, T Item::*field) {
    std::vector<T> values;
    for (const Item& row : rows) values.push_back(row.*field);
    return values;
}

// One category's rows, and the console's names for the lists of their fields, which a problem
// names.
template <class Item>
struct Category {
    const std::vector<Item>& rows;
    const char* namesList;
    const char* pricesList;
    const char* priceTypesList;
    const char* requirementsList;
    std::vector<std::pair<const char*, std::string Item::*>> named;  // pictures and sounds
    bool hiscoreRequirement = false;
    std::array<const char*, 3> statLists{};  // agility, strength, reach; none for maps
    int statMin = 0;
};

template <class Item>
Result CheckPrice(const Category<Item>& c, size_t i) {
    const ItemCommon& item = c.rows[i];
    if (item.price < 0) return At(c.pricesList, i) + ": " + std::to_string(item.price) + " is below 0";
    const std::string& type = item.priceType;
    if (type != "Currency" && type != "SpecialCurrency" && type != "IAP")
        return At(c.priceTypesList, i) + ": " + Quoted(type) + " is not \"Currency\", \"SpecialCurrency\" or \"IAP\"";
    // The purchase screen has no way to pay an item priced "IAP": it could never be owned.
    if (type == "IAP" && item.price > 0)
        return At(c.priceTypesList, i) + ": \"IAP\" at " + std::to_string(item.price) + " can never be bought";
    return std::nullopt;
}

// Item 0 is owned from the start, so it must be shown from the start; the rest come in order, so
// that a challenge's item numbering is the catalogue index (maps are also bought in order).
template <class Item>
Result CheckRequirement(const Category<Item>& c, size_t i) {
    const char* list = c.requirementsList;
    const int r = c.rows[i].levelRequirement;
    const int first = c.hiscoreRequirement ? 0 : 1;
    if (i == 0 && r > first)
        return At(list, 0) + ": " + std::to_string(r) + " hides item 0, which is owned from the start (at most " +
               std::to_string(first) + ")";
    const int before = i > 0 ? c.rows[i - 1].levelRequirement : 0;
    if (c.hiscoreRequirement) {
        if (r < 0) return At(list, i) + ": hiscore " + std::to_string(r) + " is below 0";
        if (i > 0 && r <= before)
            return At(list, i) + ": hiscore " + std::to_string(r) + " is not above map " + std::to_string(i - 1) + "'s " +
                   std::to_string(before);
    } else {
        if (r < 1 || r > kTopLevel)
            return At(list, i) + ": level " + std::to_string(r) + " is outside 1.." + std::to_string(kTopLevel);
        if (i > 0 && r < before)
            return At(list, i) + ": level " + std::to_string(r) + " comes before item " + std::to_string(i - 1) + "'s " +
                   std::to_string(before);
    }
    return std::nullopt;
}

template <class Item>
Result CheckStats(const Category<Item>& c, size_t i, const StatLimits& limits) {
    if constexpr (requires { c.rows[i].stats; })
        for (size_t j = 0; j < c.statLists.size(); ++j) {
            const int v = c.rows[i].stats[j];
            if (v < c.statMin || v > limits.itemMax)
                return At(c.statLists[j], i) + ": " + std::to_string(v) + " is outside " + std::to_string(c.statMin) +
                       ".." + std::to_string(limits.itemMax);
        }
    return std::nullopt;
}

template <class Item>
Result CheckCategory(const Category<Item>& c, const StatLimits& limits) {
    const size_t count = c.rows.size();
    if (count == 0) return At(c.namesList, 0) + ": missing; item 0 is owned from the start";
    if (count > kLinkableItems) return At(c.namesList, kLinkableItems) + ": a challenge can link items 0 to 99 only";
    if (Result r = NonEmptyAndDistinct(c.namesList, ColumnOf<Item, std::string>(c.rows, &Item::name))) return r;
    for (const auto& [list, field] : c.named)
        if (Result r = NonEmpty(list, ColumnOf(c.rows, field))) return r;
    for (size_t i = 0; i < count; ++i) {
        if (Result r = CheckPrice(c, i)) return r;
        if (Result r = CheckRequirement(c, i)) return r;
        if (Result r = CheckStats(c, i, limits)) return r;
    }
    return std::nullopt;
}

Category<CharacterItem> Characters(const Catalogue& c) {
    return {.rows = c.characters,
            .namesList = "characterNames",
            .pricesList = "characterPrices",
            .priceTypesList = "characterPriceTypes",
            .requirementsList = "characterLevelRequirements",
            .named = {{"characterThumbnails", &CharacterItem::thumbnail},
                      {"characterHeadSprites", &CharacterItem::headSprite}},
            .hiscoreRequirement = false,
            .statLists = {"characterStat1s", "characterStat2s", "characterStat3s"},
            .statMin = 0};  // a character's bars are drawn unsigned
}

Category<RacketItem> Rackets(const Catalogue& c, const StatLimits& limits) {
    return {.rows = c.rackets,
            .namesList = "racketNames",
            .pricesList = "racketPrices",
            .priceTypesList = "racketPriceTypes",
            .requirementsList = "racketLevelRequirement",
            .named = {{"racketThumbnails", &RacketItem::thumbnail},
                      {"racketSprites", &RacketItem::sprite},
                      {"racketSounds", &RacketItem::hitSound}},
            .hiscoreRequirement = false,
            .statLists = {"racketStat1s", "racketStat2s", "racketStat3s"},
            .statMin = -limits.itemMax};
}

Category<BallItem> Balls(const Catalogue& c, const StatLimits& limits) {
    return {.rows = c.balls,
            .namesList = "ballNames",
            .pricesList = "ballPrices",
            .priceTypesList = "ballPriceTypes",
            .requirementsList = "ballLevelRequirement",
            .named = {{"ballThumbnails", &BallItem::thumbnail},
                      {"ballSprites", &BallItem::sprite},
                      {"ballBounceSounds", &BallItem::bounceSound},
                      {"ballHitSounds", &BallItem::hitSound}},
            .hiscoreRequirement = false,
            .statLists = {"ballStat1s", "ballStat2s", "ballStat3s"},
            .statMin = -limits.itemMax};
}

Category<MapItem> Maps(const Catalogue& c) {
    return {.rows = c.maps,
            .namesList = "mapNames",
            .pricesList = "mapPrices",
            .priceTypesList = "mapPriceTypes",
            .requirementsList = "mapLevelRequirement",
            .named = {{"mapThumbnails", &MapItem::thumbnail}},
            .hiscoreRequirement = true,
            .statLists = {},
            .statMin = 0};
}

Result CheckVolumes(const Catalogue& c) {
    for (size_t i = 0; i < c.rackets.size(); ++i) {
        const float v = c.rackets[i].soundVolume;
        if (!(v > 0.0f && v <= 1.0f)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
            return At("racketSoundVolumes", i) + ": " + buf + " is outside (0, 1]";
        }
    }
    return std::nullopt;
}

// The weakest and the strongest value of each stat in a category, and the rows that have them:
// the first of the weakest, the last of the strongest.
struct StatRange {
    int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
    std::string lowAt, highAt;
};
using StatRanges = std::array<StatRange, 3>;  // agility, strength, reach

template <class Item>
StatRanges RangesOf(const Category<Item>& c) {
    StatRanges ranges;
    for (size_t j = 0; j < ranges.size(); ++j)
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const int v = c.rows[i].stats[j];
            if (v < ranges[j].low) ranges[j].low = v, ranges[j].lowAt = At(c.statLists[j], i);
            if (v >= ranges[j].high) ranges[j].high = v, ranges[j].highAt = At(c.statLists[j], i);
        }
    return ranges;
}

// Any character, racket and ball can be worn together: the weakest and the strongest set must
// both stay where play still answers the stat. Reports the racket or ball that goes too far
// (the character when it alone does).
Result CheckStatTotals(const std::array<StatRanges, 3>& worn, const StatLimits& limits) {
    const char* stat[] = {"agility", "strength", "reach"};
    const int floors[] = {limits.agilityFloor, limits.strengthFloor, limits.reachFloor};
    for (size_t j = 0; j < 3; ++j) {
        int lowest = 0, highest = 0;
        const StatRange* weakest = &worn[0][j];
        const StatRange* strongest = &worn[0][j];
        for (const StatRanges& category : worn) {
            const StatRange& r = category[j];
            lowest += r.low;
            highest += r.high;
            // The last category with the most extreme value names the fault: rackets and balls
            // come after characters.
            if (r.low <= weakest->low) weakest = &r;
            if (r.high >= strongest->high) strongest = &r;
        }
        if (lowest < floors[j])
            return weakest->lowAt + ": the weakest set gives " + stat[j] + " " + std::to_string(lowest) + ", below " +
                   std::to_string(floors[j]) + " where play stops answering";
        if (highest > limits.totalMax)
            return strongest->highAt + ": the strongest set gives " + stat[j] + " " + std::to_string(highest) +
                   ", above " + std::to_string(limits.totalMax) + " that the bars show";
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
    if (Result r = CheckCategory(characters, limits)) return r;
    if (Result r = CheckCategory(rackets, limits)) return r;
    if (Result r = CheckCategory(balls, limits)) return r;
    if (Result r = CheckCategory(Maps(catalogue), limits)) return r;
    if (Result r = CheckVolumes(catalogue)) return r;
    return CheckStatTotals({RangesOf(characters), RangesOf(rackets), RangesOf(balls)}, limits);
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
