// What the game keeps between launches: the wipe at creation, the first frame's loads, the
// saved clock and the reset.
#include <algorithm>

#include "progress/DataManager.h"
#include "progress/SavedClock.h"
#include "rally/GameManager.h"

namespace {
// With unlimited lives the count may fall below zero; this keeps a tampered value from ever
// reaching the end of the int range.
constexpr int kFewestLives = -1000000;
}  // namespace

void GameManager::WipeUnversionedOrUnfinished() {
    // An unfinished tutorial starts over from nothing, and so does data from before versioning.
    if (host_.prefs.GetInt("TutorialCompleted") == 0) host_.prefs.DeleteAll();
    if (!host_.prefs.HasKey("VerNum")) host_.prefs.DeleteAll();
}

void GameManager::FirstFrame() {
    DataManager& data = *DataManager::instance;
    LoadClocks();

    const int64_t timeAway = MeasureTimeAway();
    SaveTime();

    // The catalogue's list holders pad these to its item counts once it exists.
    const std::string* ownershipKeys[] = {&DataManager::characterOwnagePref, &DataManager::racketOwnagePref,
                                          &DataManager::ballOwnagePref, &DataManager::mapOwnagePref};
    for (const std::string* key : ownershipKeys) data.WriteSaveString(true, "a", 0, *key, nullptr);
    for (const std::string* key : ownershipKeys) data.WriteSaveString(false, "b", 0, *key, nullptr);

    UpdateAmountText("Hiscore");

    currencyAmount = LoadAmount(DataManager::currencyPref);
    currencyVisualAmount = static_cast<float>(currencyAmount);
    specialCurrencyAmount = LoadAmount(DataManager::specialCurrencyPref);
    specialCurrencyVisualAmount = static_cast<float>(specialCurrencyAmount);
    // Outside the table's range no level can be found for it.
    experience = std::clamp(host_.prefs.GetInt(DataManager::xpPref), 0, levelRequirements[99]);
    experienceVisual = static_cast<float>(experience);
    UpdateExperienceBarsAndLevels(0);
    UpdateExperienceBarsAndLevels(0);

    LoadLives();
    UpdateAmountText("Lives");

    if (!host_.prefs.HasKey("AdsOn")) host_.prefs.SetInt("AdsOn", 1);

    // A clock set back restores nothing.
    if (timeAway >= 0) NegateTimeFromLifeTimer(static_cast<float>(timeAway));

    SaveLifeTimer();
    UpdateXpMultiplierText();
}

int GameManager::LoadAmount(const std::string& key) {
    // Only outside interference stores a negative amount: it counts as none, in the store too,
    // so that what is shown and what is spent agree.
    const int stored = host_.prefs.GetInt(key);
    if (stored >= 0) return stored;
    host_.prefs.SetInt(key, 0);
    return 0;
}

void GameManager::LoadClocks() {
    // A clock that is not a finite number (only outside interference writes one) is remade.
    if (const std::optional<float> gift = DataManager::StoredFloat(host_.prefs, DataManager::freeGiftTimerPref)) {
        freeGiftTimer = *gift;
    } else {
        freeGiftTimer = 100.0f;
        host_.prefs.SetFloat(DataManager::freeGiftTimerPref, freeGiftTimer);
    }

    if (const std::optional<float> net = DataManager::StoredFloat(host_.prefs, DataManager::safetyNetTimerPref)) {
        safetyNetTimer = *net;
    } else {
        safetyNetTimer = 300.0f;
        host_.prefs.SetFloat(DataManager::safetyNetTimerPref, safetyNetTimer);
        host_.prefs.SetString(DataManager::safetyNetSourcePref, "Beginner");
    }
    if (safetyNetTimer > 0.0f) StartSafetyNetTimer();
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
    const std::optional<int> stored = DataManager::StoredInt(host_.prefs, DataManager::livesPref);
    lives = std::min(stored.value_or(maxLives), maxLives);
    lives = std::max(lives, HasUnlimitedLives() ? kFewestLives : 0);
    if (stored != lives) host_.prefs.SetInt(DataManager::livesPref, lives);
    UpdatePlayButtons();

    // No life ever takes longer than a full period.
    if (const std::optional<float> timer = DataManager::StoredFloat(host_.prefs, DataManager::livesTimerPref)) {
        livesTimer = std::min(*timer, defaultLifeTimer);
    } else {
        livesTimer = defaultLifeTimer;
        host_.prefs.SetFloat(DataManager::livesTimerPref, livesTimer);
    }
    if (lives < maxLives) lifeTimerRunning = true;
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
