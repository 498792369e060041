/*
 * Turns an experience amount into a level and a bar fill through a table of rising thresholds.
 * BuildLevelTable must run first, because Load, Add and Place index the table without checking its
 * size. After Add, Place takes the same change to work out the level and the bar's fractions, and
 * StepBar then moves the bar a little per call.
 */
#include "progress/Experience.h"

#include <algorithm>

#include "progress/DataManager.h"

namespace progress {

static float Fraction(long long amount, int from, int to) {
    return static_cast<float>(amount - from) / static_cast<float>(to - from);
}

void Experience::BuildLevelTable() {
    // Single precision throughout: the thresholds are part of every saved game.
    levelRequirements.assign(kLevelEntries, 0);
    levelRequirements[1] = 50;
    for (int k = 2; k < kLevelEntries; ++k) {
        // Each step between thresholds is the previous one times this factor, which falls to 1.03
        // around entry 50. After 0 and 50 come 115, 200 and 315.
        const float factor = std::max(static_cast<float>(k) * -0.006f + 1.33f, 1.03f);
        const int previous = levelRequirements[k - 1];
        const float grown = factor * static_cast<float>(previous - levelRequirements[k - 2]) + static_cast<float>(previous);
        int value = static_cast<int>(grown);
        // Rounds up to a multiple of 5, which takes four steps at most: 311 becomes 315.
        for (int step = 0; step < 4 && value % 5 != 0; ++step) ++value;
        levelRequirements[k] = value;
    }
}

int Experience::ShownLevel(const std::vector<int>& table, long long amount) {
    if (table.size() <= static_cast<size_t>(kTopLevelEntry)) return 1;
    amount = std::clamp<long long>(amount, 0, table[kTopLevelEntry]);
    int shown = 1;
    // The last threshold reached wins: 120 passes 0, 50 and 115, so the shown level is 3.
    for (size_t k = 0; k < table.size(); ++k)
        if (amount >= table[k]) shown = static_cast<int>(k) + 1;
    return shown;
}

void Experience::Load() {
    // Outside the table's range no level can be found for it.
    amount = std::clamp(prefs_.GetInt(DataManager::xpPref), 0, levelRequirements[kTopLevelEntry]);
    shown.shown = static_cast<float>(amount);
}

void Experience::Add(int change) {
    // Summed in 64 bits so that a large change cannot overflow before the clamp.
    const long long sum = static_cast<long long>(amount) + change;
    amount = static_cast<int>(std::clamp<long long>(sum, 0, levelRequirements[kTopLevelEntry]));
    prefs_.SetInt(DataManager::xpPref, amount);
}

// The change must already be in the amount. Going from 40 to 120 gives level 2, shown as 3, with
// the old fraction 40/50 and the wanted one 5/85.
Experience::Placing Experience::Place(int change, int currentLevel) {
    const long long before = static_cast<long long>(amount) - change;
    Placing p;
    p.shownLevel = ShownLevel(levelRequirements, amount);
    p.level = amount >= 0 ? p.shownLevel - 1 : currentLevel;
    int oldShown = 1;
    for (int k = 0; k < kLevelEntries; ++k)
        if (before >= levelRequirements[k]) oldShown = k + 1;
    // A negative addition could name a level past the table's end.
    oldShown = std::min(oldShown, kLevelEntries - 1);

    // The stored level only rises; losing experience does not lower it.
    if (prefs_.GetInt(DataManager::levelPref) < p.level) prefs_.SetInt(DataManager::levelPref, p.level);

    if (p.shownLevel >= 100) {
        // Equal scales make StepBar fill the bar to the end without wrapping.
        wantedBarScale = oldBarScale = 1.0f;
        return p;
    }
    const std::vector<int>& t = levelRequirements;
    wantedBarScale = Fraction(amount, t[p.shownLevel - 1], t[p.shownLevel]);
    oldBarScale = Fraction(before, t[oldShown - 1], t[oldShown]);
    return p;
}

void Experience::StepBar() {
    if (oldBarScale > wantedBarScale) {
        // A level was passed: fill to the end, empty, then fill toward the new fraction.
        currentBarScale += (1.0f - currentBarScale) * 0.14112f;
        // Zeroing the old scale too sends the next call to the other branch; the bar never reaches
        // 1 by itself, hence the 0.99.
        if (currentBarScale > 0.99f) oldBarScale = currentBarScale = 0.0f;
    } else {
        currentBarScale += (wantedBarScale - currentBarScale) * 0.14112f;
    }
}

int Experience::NextThreshold(int playerLevel) const {
    if (levelRequirements.empty()) return 0;
    // Widened before adding 1 so the largest int cannot overflow. Level 2 gives entry 3, which is
    // 200.
    const size_t next = std::clamp<size_t>(static_cast<size_t>(std::max(playerLevel + 1LL, 0LL)), 0,
                                           levelRequirements.size() - 1);
    return levelRequirements[next];
}

int Experience::LevelFloor(int playerLevel) const {
    if (levelRequirements.empty()) return 0;
    const size_t next = std::clamp<size_t>(static_cast<size_t>(std::max(playerLevel + 1LL, 0LL)), 0,
                                           levelRequirements.size() - 1);
    // One entry below NextThreshold: level 2 gives 115.
    return next > 0 ? levelRequirements[next - 1] : 0;
}

}  // namespace progress
