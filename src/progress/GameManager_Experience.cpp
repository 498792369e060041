// Experience: the level table, adding experience, the level text and the bar.
#include <algorithm>
#include <cmath>

#include "progress/DataManager.h"
#include "progress/ProgressEvents.h"
#include "rally/GameManager.h"

namespace {

constexpr int kLevelEntries = 101;
constexpr int kTopLevelEntry = 99;  // experience stops here: shown level 100

float Fraction(long long amount, int from, int to) {
    return static_cast<float>(amount - from) / static_cast<float>(to - from);
}

}  // namespace

void GameManager::BuildLevelTable() {
    // Single precision throughout: the thresholds are part of every saved game.
    levelRequirements.assign(kLevelEntries, 0);
    levelRequirements[1] = 50;
    for (int k = 2; k < kLevelEntries; ++k) {
        const float factor = std::max(static_cast<float>(k) * -0.006f + 1.33f, 1.03f);
        const int previous = levelRequirements[k - 1];
        const float grown = factor * static_cast<float>(previous - levelRequirements[k - 2]) + static_cast<float>(previous);
        int value = static_cast<int>(grown);
        for (int step = 0; step < 4 && value % 5 != 0; ++step) ++value;
        levelRequirements[k] = value;
    }
}

void GameManager::ModifyExperience(int amount) {
    const long long sum = static_cast<long long>(experience) + amount;
    experience = static_cast<int>(std::clamp<long long>(sum, 0, levelRequirements[kTopLevelEntry]));
    host_.prefs.SetInt(DataManager::xpPref, experience);
    const int levelBefore = playerLevel;
    UpdateExperienceBarsAndLevels(amount);
    if (playerLevel > levelBefore) host_.events.Emit(progress::LevelReached{playerLevel});
}

void GameManager::UpdateExperienceBarsAndLevels(int xpJustAdded) {
    const long long before = static_cast<long long>(experience) - xpJustAdded;
    int shown = 1;
    int oldShown = 1;
    for (int k = 0; k < kLevelEntries; ++k) {
        if (experience >= levelRequirements[k]) {
            shown = k + 1;
            playerLevel = k;
        }
        if (before >= levelRequirements[k]) oldShown = k + 1;
    }
    // A negative addition could name a level past the table's end.
    oldShown = std::min(oldShown, kLevelEntries - 1);

    if (host_.prefs.GetInt(DataManager::levelPref) < playerLevel) host_.prefs.SetInt(DataManager::levelPref, playerLevel);
    if (playerLevelText && playerLevelText->text)
        playerLevelText->text->text = "level " + std::string(shown < 10 ? "0" : "") + std::to_string(shown);

    if (shown >= 100) {
        wantedExperienceBarScale = oldExperienceBarScale = 1.0f;
        return;
    }
    const std::vector<int>& t = levelRequirements;
    wantedExperienceBarScale = Fraction(experience, t[shown - 1], t[shown]);
    oldExperienceBarScale = Fraction(before, t[oldShown - 1], t[oldShown]);
}

void GameManager::UpdateExperienceBar() {
    if (!updateExperienceBarInUpdate) return;
    if (oldExperienceBarScale > wantedExperienceBarScale) {
        // A level was passed: fill to the end, empty, then fill toward the new fraction.
        currentExperienceBarScale += (1.0f - currentExperienceBarScale) * 0.14112f;
        if (currentExperienceBarScale > 0.99f) oldExperienceBarScale = currentExperienceBarScale = 0.0f;
    } else {
        currentExperienceBarScale += (wantedExperienceBarScale - currentExperienceBarScale) * 0.14112f;
    }
    if (experienceBar) experienceBar->localScale = {currentExperienceBarScale, 1.0f};
}

void GameManager::AddXpAnimations() {
    if (!xpAddObjectsHolder) return;
    for (host::SceneObject* pop : xpAddObjectsHolder->Children()) {
        if (pop->ActiveSelf()) continue;
        pop->SetActive(true);
        pop->localPosition = {currentExperienceBarScale * 100.0f, 0.0f};
        if (pop->animator) pop->animator->Play("AddXp");
        host_.sequencer.Start("DisableAfter", DisableAfter(pop));
        return;
    }
}

void GameManager::UpdateXpMultiplierText() {
    // The best owned map raises it by a fifth per map; until the catalogue exists only map 0 is owned.
    const int bestUnlockedMap = 0;
    float m = static_cast<float>(bestUnlockedMap) * 0.2f + 1.0f;
    if (host_.prefs.GetInt(DataManager::hasPurchasedDoubleXp) == 1) m = m + m;
    if (!xpMultiplierText || !xpMultiplierText->text) return;
    std::string text;
    if (m > 1.0f) {
        text = "+";  // appended piecewise: GCC 12 -O3 warns falsely (-Wrestrict) on "+" + string
        text += std::to_string(static_cast<long long>(std::nearbyint((m - 1.0f) * 100.0f)));
        text += "%";
    }
    xpMultiplierText->text->text = text;
}
