#pragma once
#include "progress/Wallet.h"

// What progress tells the rest of the game, through host::Events.
namespace progress {

struct LevelReached {
    int level = 0;  // the new level, as playerLevel counts it
};

// Coins or diamonds were bought with money (the games service keeps a backup of them).
struct CurrencyBought {
    Currency currency = Currency::Coins;
    int amount = 0;
};

}  // namespace progress
