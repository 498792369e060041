// What the game keeps between launches: the first frame's loads, the saved clock and the reset
// (the wipe at creation is progress/SaveWipe).
#include <algorithm>
#include <utility>

#include "progress/DataManager.h"
#include "progress/SavedClock.h"
#include "rally/GameManager.h"

using rally::state;

void GameManager::FirstFrame() {
    DataManager& data = *DataManager::instance;
    LoadClocks();
    // A first start opens straight into the lesson.
    host_.events.Emit(rally::StoreOpened{host_.prefs.HasKey("TutorialCompleted")});

    const int64_t timeAway = MeasureTimeAway();
    SaveTime();
    host_.events.Emit(rally::TimeAway{timeAway});

    // Each string is padded to its category's list, so a catalogue grown by a later build adds
    // items not owned; the first item of each is owned.
    const std::pair<const char*, const std::string*> ownership[] = {
        {"Character", &DataManager::characterOwnagePref},
        {"Racket", &DataManager::racketOwnagePref},
        {"Ball", &DataManager::ballOwnagePref},
        {"Map", &DataManager::mapOwnagePref}};
    for (const auto& [category, key] : ownership)
        data.WriteSaveString(true, "a", 0, *key, state.collection.hooks.listHolder(category));
    for (const auto& [category, key] : ownership)
        data.WriteSaveString(false, "b", 0, *key, state.collection.hooks.listHolder(category));

    ShowAmount(Amount::Hiscore);

    economy_.Load();
    UpdateExperienceBarsAndLevels(0);
    UpdateExperienceBarsAndLevels(0);

    LoadLives();
    ShowAmount(Amount::Lives);

    if (!host_.prefs.HasKey("AdsOn")) host_.prefs.SetInt("AdsOn", 1);

    // A clock set back restores nothing.
    if (timeAway >= 0) NegateTimeFromLifeTimer(static_cast<float>(timeAway));

    SaveLifeTimer();
    UpdateXpMultiplierText();
}

void GameManager::LoadClocks() {
    // A clock that is not a finite number (only outside interference writes one) is remade.
    if (const std::optional<float> gift = DataManager::StoredFloat(host_.prefs, DataManager::freeGiftTimerPref)) {
        state.freeGiftTimer = *gift;
    } else {
        state.freeGiftTimer = 100.0f;
        host_.prefs.SetFloat(DataManager::freeGiftTimerPref, state.freeGiftTimer);
    }

    if (const std::optional<float> net = DataManager::StoredFloat(host_.prefs, DataManager::safetyNetTimerPref)) {
        state.safetyNetTimer = *net;
    } else {
        state.safetyNetTimer = 300.0f;
        host_.prefs.SetFloat(DataManager::safetyNetTimerPref, state.safetyNetTimer);
        host_.prefs.SetString(DataManager::safetyNetSourcePref, "Beginner");
    }
    if (state.safetyNetTimer > 0.0f) StartSafetyNetTimer();
}

int64_t GameManager::MeasureTimeAway() {
    currentDate = savedclock::LocalTicks(host_.clock, savedclock::NowUtcTicks(host_.clock));
    if (!host_.prefs.HasKey("sysString")) return 0;
    // Text that is no saved clock counts as none; SaveTime replaces it straight after.
    const std::optional<int64_t> saved = savedclock::Parse(host_.prefs.GetString("sysString"));
    if (!saved) return 0;
    return (currentDate - savedclock::LocalTicks(host_.clock, *saved)) / savedclock::kTicksPerSecond;
}

void GameManager::LoadLives() {
    economy_.lives.Load(state.lives, state.maxLives, HasUnlimitedLives());
    UpdatePlayButtons();
}

bool GameManager::HasUnlimitedLives() const {
    return host_.prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1;
}

void GameManager::SaveTime() {
    const int64_t saved = savedclock::Encode(savedclock::NowUtcTicks(host_.clock));
    host_.prefs.SetString("sysString", std::to_string(saved));
}

void GameManager::ResetProgress() {
    host_.prefs.DeleteAll();
    host_.quitRequested = true;
    host_.prefs.SetInt("AdsOn", 1);
}
