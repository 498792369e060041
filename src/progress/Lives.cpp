#include "progress/Lives.h"

#include <algorithm>
#include <cmath>

#include "host/Math.h"
#include "progress/DataManager.h"

namespace progress {

namespace {
// With unlimited lives the count may fall below zero; this keeps a tampered value from ever
// reaching the end of the int range.
constexpr int kFewestLives = -1000000;
}  // namespace

LifeSource ParseLifeSource(const std::string& name) {
    if (name == "Single") return LifeSource::Single;
    if (name == "Idle") return LifeSource::Idle;
    if (name == "PowerUp") return LifeSource::PowerUp;
    if (name == "All") return LifeSource::All;
    return LifeSource::Unknown;
}

void Lives::Use(int& lives, int maxLives) {
    if (lives == maxLives) StartClock();
    lives = host::SaturatingAdd(lives, -1);  // the console may have set any count
    SaveCount(lives);
}

Lives::Restored Lives::Restore(LifeSource source, int& lives, int maxLives) {
    if (source == LifeSource::All) lives = maxLives;
    else if (source != LifeSource::Unknown) lives = host::SaturatingAdd(lives, 1);
    lives = std::min(lives, maxLives);
    Restored result = Restored::Nothing;
    if (lives == maxLives) {
        lifeTimerRunning = false;
        result = Restored::Full;
    } else if (source == LifeSource::Single) {
        StartClock();
        result = Restored::One;
    }
    return result;
}

void Lives::StartClock() {
    livesTimer = defaultLifeTimer;
    lifeTimerRunning = true;
}

void Lives::TakeTime(float seconds, const std::function<void()>& restoreIdle) {
    // Time away is never negative, and a clock of no number would restore without end.
    if (!(seconds >= 0.0f) || std::isinf(seconds)) return;
    for (int round = 0; round < 100 && lifeTimerRunning; ++round) {
        const float before = livesTimer;
        livesTimer -= seconds;
        if (livesTimer > 0.0f) return;
        livesTimer = defaultLifeTimer;
        restoreIdle();
        seconds -= before;
    }
}

bool Lives::Tick(float dt, bool appFocused) {
    if (!lifeTimerRunning || !appFocused) return false;
    if (livesTimer > 0.0f) livesTimer -= dt;
    return livesTimer <= 0.0f;
}

void Lives::Load(int& lives, int maxLives, bool unlimited) {
    const std::optional<int> stored = DataManager::StoredInt(prefs_, DataManager::livesPref);
    lives = std::min(stored.value_or(maxLives), maxLives);
    lives = std::max(lives, unlimited ? kFewestLives : 0);
    if (stored != lives) SaveCount(lives);

    // No life ever takes longer than a full period.
    if (const std::optional<float> timer = DataManager::StoredFloat(prefs_, DataManager::livesTimerPref)) {
        livesTimer = std::min(*timer, defaultLifeTimer);
    } else {
        livesTimer = defaultLifeTimer;
        SaveTimer();
    }
    if (lives < maxLives) lifeTimerRunning = true;
}

void Lives::SaveTimer() { prefs_.SetFloat(DataManager::livesTimerPref, livesTimer); }

void Lives::SaveCount(int lives) { prefs_.SetInt(DataManager::livesPref, lives); }

}  // namespace progress
