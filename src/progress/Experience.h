#pragma once
#include <vector>

#include "host/PrefStore.h"
#include "progress/RollingNumber.h"

namespace progress {

// Experience and the level table: what is earned, which level it makes, and the bar's fill.
class Experience {
public:
    static constexpr int kLevelEntries = 101;
    static constexpr int kTopLevelEntry = 99;  // experience stops here: shown level 100
    static constexpr int kTopBoardLevel = 99;  // the level board ends here: the top level is never posted

    explicit Experience(host::PrefStore& prefs) : prefs_(prefs) {}

    int amount = 0;
    RollingNumber shown;
    std::vector<int> levelRequirements;
    float oldBarScale = 0.0f;
    float currentBarScale = 0.0f;
    float wantedBarScale = 0.0f;

    void BuildLevelTable();
    // The level the level text shows for an amount of experience (1 to 100), the amount kept
    // inside the table as the game keeps it. table is a built levelRequirements.
    static int ShownLevel(const std::vector<int>& table, long long amount);
    void Load();             // the saved amount, kept inside the table
    void Add(int change);    // kept inside the table and saved

    struct Placing {
        int level = 0;       // as playerLevel counts it
        int shownLevel = 1;  // as the level text shows it
    };
    // Places the amount in the table after change was added: the level, the reached level kept
    // in the store, and the bar's fractions. An amount below the table keeps the current level.
    Placing Place(int change, int currentLevel);
    void StepBar();  // the bar's fill, one frame on
    int NextThreshold(int playerLevel) const;  // the amount the next level needs
    // The experience at which the level after playerLevel began: a count shown for it starts there.
    int LevelFloor(int playerLevel) const;

private:
    host::PrefStore& prefs_;
};

}  // namespace progress
