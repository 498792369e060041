// The collection's part in the launch: creation, the first frame, and what it hears of runs and levels.
#include <algorithm>

#include "collection/CollectionManager.h"
#include "progress/DataManager.h"
#include "progress/ProgressEvents.h"
#include "rally/GameState.h"
#include "rally/RallyEvents.h"

void CollectionManager::Awake() {
    CreateListElements();
    InstallRevealFacts();
    rally::CollectionGate::Hooks& hooks = rally::state.collection.hooks;
    hooks.bestUnlockedMap = [this] { return GetCurrentBestUnlockedMap(); };
    hooks.showcaseCount = [this](int kind) {
        const char* const categories[] = {"Racket", "Ball", "Character", "Map"};
        return kind >= 0 && kind < 4 ? ItemCount(categories[kind]) : 0;
    };
    hooks.wearSelection = [this] { UpdateStatsAndGraphics(false, true); };
    hooks.openPendingUnlocks = [this] {
        if (!CheckForUnlocks()) return false;
        OpenUnlocksScreen();
        return true;
    };
    hooks.listHolder = [this](const std::string& category) -> const host::SceneObject* { return ListHolder(category); };
    hooks.openPlugScreen = [this](const std::string& source, const std::string& missingItem) {
        OpenPlugScreen(source, missingItem);
    };
    host_.events.Subscribe<progress::LevelReached>([this](const progress::LevelReached& e) { OnLevelReached(e.level); });
    host_.events.Subscribe<rally::RunEnded>([this](const rally::RunEnded&) { UpdateEndscreenPlugButton(); });
    host_.events.Subscribe<rally::HiscoreBeaten>(
        [this](const rally::HiscoreBeaten& e) { AddHiscoresToUnlocks(e.oldScore, e.newScore); });
    host_.events.Subscribe<rally::EndScreenShown>([this](const rally::EndScreenShown&) { HandleCornerClaimStuff(); });
    // Leaving the end screen returns to the tab the menu was left on, under the unlocks it opened.
    host_.events.Subscribe<rally::EndScreenClosed>([this](const rally::EndScreenClosed&) { ReturnToMenu(); });
}

void CollectionManager::FirstFrame() {
    // The game manager's first frame has padded the ownership strings to the lists and marked
    // the first items owned.
    announcedLevel_ = rally::state.playerLevel;
    UpdateStatsAndGraphics(true, true);
    OpenTab(0);
    HandleCornerClaimStuff();
}

void CollectionManager::OnLevelReached(int playerLevel) {
    // One announcement per level gained, however many one grant of experience passes.
    for (int level = announcedLevel_ + 1; level <= playerLevel; ++level) AddLevelToUnlocks(level + 1);
    announcedLevel_ = std::max(announcedLevel_, playerLevel);
}
