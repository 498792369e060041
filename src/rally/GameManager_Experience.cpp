// Experience and the level: the rules are progress::Experience, the top bar shows them.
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
    topBar.ShowLevel(p.shownLevel);
    topBar.ShowExperience(state.playerLevel);  // the count under the level changes with it
}

void GameManager::UpdateXpMultiplierText() {
    // Every map owned beyond the first adds a fifth; over the challenges screen, whose rewards
    // the maps do not raise, none does.
    const int bestUnlockedMap = state.challenges.hooks.screenOpen() ? 0 : state.collection.hooks.bestUnlockedMap();
    float m = static_cast<float>(bestUnlockedMap) * 0.2f + 1.0f;
    if (host_.prefs.GetInt(DataManager::hasPurchasedDoubleXp) == 1) m = m + m;
    topBar.ShowMultiplier(m);
}
