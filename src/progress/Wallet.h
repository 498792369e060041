#pragma once
#include <optional>
#include <string>

#include "host/PrefStore.h"
#include "progress/RollingNumber.h"

namespace progress {

enum class Currency { Coins, Diamonds };

// "Currency" and "SpecialCurrency", as the console and the store's offers name them.
std::optional<Currency> ParseCurrency(const std::string& name);

// Coins and diamonds: the saved amounts and the numbers shown for them.
class Wallet {
public:
    struct Purse {
        int amount = 0;
        RollingNumber shown;
    };

    explicit Wallet(host::PrefStore& prefs) : prefs_(prefs) {}

    Purse coins;
    Purse diamonds;

    Purse& Of(Currency c) { return c == Currency::Coins ? coins : diamonds; }
    void Load();  // amounts from the store, shown as they are
    void Add(Currency c, int amount);  // saturating, saved at once; the shown number rolls to it
    int Stored(Currency c) const;
    int Stored(const std::string& name) const;  // by ParseCurrency's names; 0 for a name that is none

    static int CoinAdPrice(int playerLevel);

private:
    host::PrefStore& prefs_;
};

}  // namespace progress
