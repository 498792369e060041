// The collection's part in the launch: creation, the first frame, and what it hears of runs and levels.
#include <algorithm>

#include "collection/CollectionManager.h"
#include "progress/DataManager.h"
#include "progress/ProgressEvents.h"
#include "rally/GameManager.h"
#include "rally/RallyEvents.h"

void CollectionManager::Awake() {
    CreateListElements();
    InstallRevealFacts();
    rally::CollectionGate::Hooks& hooks = GameManager::collection.hooks;
    hooks.bestUnlockedMap = [this] { return GetCurrentBestUnlockedMap(); };
    hooks.hitBackButton = [this] { return HitBackButton(); };
    hooks.showcaseCount = [this](int kind) {
        const std::vector<std::string>* lists[] = {&catalogue.racketNames, &catalogue.ballNames,
                                                   &catalogue.characterNames, &catalogue.mapNames};
        return kind >= 0 && kind < 4 ? static_cast<int>(lists[kind]->size()) : 0;
    };
    hooks.wearSelection = [this] { UpdateStatsAndGraphics(false, true); };
    hooks.listHolder = [this](const std::string& category) -> const host::SceneObject* { return ListHolder(category); };
    hooks.openPlugScreen = [this](const std::string& source, const std::string& missingItem) {
        OpenPlugScreen(source, missingItem);
    };
    host_.events.Subscribe<progress::LevelReached>([this](const progress::LevelReached& e) { OnLevelReached(e.level); });
    host_.events.Subscribe<rally::RunEnded>([this](const rally::RunEnded&) { UpdateEndscreenPlugButton(); });
    host_.events.Subscribe<rally::HiscoreBeaten>(
        [this](const rally::HiscoreBeaten& e) { AddHiscoresToUnlocks(e.oldScore, e.newScore); });
    host_.events.Subscribe<rally::EndScreenShown>([this](const rally::EndScreenShown&) { HandleCornerClaimStuff(); });
    // Leaving the end screen shows what the run unlocked, over the tab the menu was left on.
    host_.events.Subscribe<rally::EndScreenClosed>([this](const rally::EndScreenClosed&) {
        if (CheckForUnlocks()) OpenUnlocksScreen();
        ReturnToMenu();
    });
}

void CollectionManager::FirstFrame() {
    // The game manager's first frame has padded the ownership strings to the lists and marked
    // the first items owned.
    announcedLevel_ = GameManager::playerLevel;
    UpdateStatsAndGraphics(true, true);
    OpenTab(0);
    HandleCornerClaimStuff();
}

void CollectionManager::OnLevelReached(int playerLevel) {
    // One announcement per level gained, however many one grant of experience passes.
    for (int level = announcedLevel_ + 1; level <= playerLevel; ++level) AddLevelToUnlocks(level + 1);
    announcedLevel_ = std::max(announcedLevel_, playerLevel);
}

bool CollectionManager::HitBackButton() {
    const auto open = [](const host::SceneObject* o) { return o && o->ActiveInHierarchy(); };
    const auto settled = [](const host::SceneObject* o) { return !o->animator || o->animator->state == 0; };
    if (open(unlockScreen)) {
        if (settled(unlockScreen)) UnlocksNext();
        return true;
    }
    if (open(plugScreen)) {
        if (settled(plugScreen)) ClosePlugScreen();
        return true;
    }
    if (open(purchaseScreenView.purchaseScreen)) {
        if (settled(purchaseScreenView.purchaseScreen)) ClosePurchaseScreen();
        return true;
    }
    // The lists' panel is the views' parent.
    host::SceneObject* panel = characterView ? characterView->Parent() : nullptr;
    if (open(panel)) {
        panel->SetActive(false);
        return true;
    }
    return false;
}
