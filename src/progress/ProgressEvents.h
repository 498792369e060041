#pragma once

// What progress tells the rest of the game, through host::Events.
namespace progress {

struct LevelReached {
    int level = 0;  // the new level, as playerLevel counts it
};

}  // namespace progress

namespace progress {

// Coins or diamonds were bought with money (the games service keeps a backup of them).
struct CurrencyBought {
    enum class Kind { Coins, Diamonds } kind = Kind::Coins;
    int amount = 0;
};

}  // namespace progress
