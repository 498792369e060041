#pragma once
#include <string>

// What progress tells the rest of the game, through host::Events.
namespace progress {

struct LevelReached {
    int level = 0;  // the new level, as playerLevel counts it
};

// Coins or diamonds credited by a part below the wallet's owner (a restore of bought currency):
// the owner adds them as ModifyAmount(type, amount) does.
struct AmountGranted {
    std::string type;  // "Currency" or "SpecialCurrency"
    int amount = 0;
};

}  // namespace progress

namespace progress {

// Coins or diamonds were bought with money (the games service keeps a backup of them).
struct CurrencyBought {
    enum class Kind { Coins, Diamonds } kind = Kind::Coins;
    int amount = 0;
};

}  // namespace progress
