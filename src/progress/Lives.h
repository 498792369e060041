#pragma once
#include <functional>
#include <string>

#include "host/PrefStore.h"

namespace progress {

// Where a restored life comes from: "Single" (the clock), "Idle" (time away), "PowerUp", or
// "All" (every life at once).
enum class LifeSource { Single, Idle, PowerUp, All, Unknown };
LifeSource ParseLifeSource(const std::string& name);

// Lives and the clock that restores them. The count itself is game-wide (the rally reads it
// when a run starts), so it is handed in.
class Lives {
public:
    enum class Restored { Nothing, One, Full };

    explicit Lives(host::PrefStore& prefs) : prefs_(prefs) {}

    float defaultLifeTimer = 180.0f;
    float livesTimer = 0.0f;
    bool lifeTimerRunning = false;

    void Use(int& lives, int maxLives);  // the clock starts at the first life spent from full
    Restored Restore(LifeSource source, int& lives, int maxLives);
    void StartClock();
    // Takes time away from the clock; restoreIdle is called for each life it restores.
    void TakeTime(float seconds, const std::function<void()>& restoreIdle);
    // One frame of the clock; true when a life is due.
    bool Tick(float dt, bool appFocused);
    void Load(int& lives, int maxLives, bool unlimited);
    void SaveTimer();
    void SaveCount(int lives);

private:
    host::PrefStore& prefs_;
};

}  // namespace progress
