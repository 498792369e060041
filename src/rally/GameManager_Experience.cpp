// Experience on screen: the level text, the bar, the pops and the multiplier; the rules are progress::Experience.
#include <cmath>

#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "progress/ProgressEvents.h"
#include "rally/GameManager.h"

using rally::state;

void GameManager::BuildLevelTable() { economy_.xp.BuildLevelTable(); }

void GameManager::ModifyExperience(int amount) {
    economy_.xp.Add(amount);
    const int levelBefore = state.playerLevel;
    UpdateExperienceBarsAndLevels(amount);
    if (state.playerLevel > levelBefore) host_.events.Emit(progress::LevelReached{state.playerLevel});
}

void GameManager::UpdateExperienceBarsAndLevels(int xpJustAdded) {
    const progress::Experience::Placing p = economy_.xp.Place(xpJustAdded, state.playerLevel);
    state.playerLevel = p.level;
    host::SetText(topBarView.playerLevelText, "level " + std::string(p.shownLevel < 10 ? "0" : "") + std::to_string(p.shownLevel));
    ShowAmount(Amount::Experience);  // the count under the level changes with it
}

void GameManager::UpdateExperienceBar() {
    if (!updateExperienceBarInUpdate) return;
    economy_.xp.StepBar();
    if (topBarView.experienceBar) topBarView.experienceBar->localScale = {economy_.xp.currentBarScale, 1.0f};
}

void GameManager::AddXpAnimations() {
    if (!topBarView.xpAddObjectsHolder) return;
    for (host::SceneObject* pop : topBarView.xpAddObjectsHolder->Children()) {
        if (pop->ActiveSelf()) continue;
        pop->SetActive(true);
        pop->localPosition = {economy_.xp.currentBarScale * 100.0f, 0.0f};
        if (pop->animator) pop->animator->Play("AddXp");
        host_.sequencer.Start("DisableAfter", DisableAfter(pop));
        return;
    }
}

void GameManager::UpdateXpMultiplierText() {
    // Every map owned beyond the first adds a fifth; over the challenges screen, whose rewards
    // the maps do not raise, none does.
    const int bestUnlockedMap = state.challenges.hooks.screenOpen() ? 0 : state.collection.hooks.bestUnlockedMap();
    float m = static_cast<float>(bestUnlockedMap) * 0.2f + 1.0f;
    if (host_.prefs.GetInt(DataManager::hasPurchasedDoubleXp) == 1) m = m + m;
    if (!topBarView.xpMultiplierText || !topBarView.xpMultiplierText->text) return;
    std::string text;
    if (m > 1.0f) {
        text = "+";  // appended piecewise: GCC 12 -O3 warns falsely (-Wrestrict) on "+" + string
        text += std::to_string(static_cast<long long>(std::nearbyint((m - 1.0f) * 100.0f)));
        text += "%";
    }
    topBarView.xpMultiplierText->text->text = text;
}
