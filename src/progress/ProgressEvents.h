#pragma once
#include <string>

// What progress tells the rest of the game, through host::Events.
namespace progress {

struct LevelReached {
    int level = 0;  // the new level, as playerLevel counts it
};

// A run's end has been written to the store: its score, the level after its experience and the
// stored total of shots with it. The boards are posted from these.
struct RunRecorded {
    int score = 0;
    int level = 0;  // as playerLevel counts it
    int totalShots = 0;
};

// Coins or diamonds credited by a part below the wallet's owner (a restore of bought currency):
// the owner adds them as ModifyAmount(type, amount) does.
struct AmountGranted {
    std::string type;  // "Currency" or "SpecialCurrency"
    int amount = 0;
};

}  // namespace progress
