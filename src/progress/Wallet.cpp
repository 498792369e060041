/*
 * Keeps coins and diamonds in memory and in the preference store. Load must run first, because Add
 * works from the amount in memory and then overwrites the stored one. Stored reads the store
 * directly and leaves the purses alone.
 */
#include "progress/Wallet.h"

#include <algorithm>
#include <algorithm>
#include <climits>
#include <cmath>

#include "host/Math.h"
#include "progress/DataManager.h"

namespace progress {

std::optional<Currency> ParseCurrency(const std::string& name) {
    if (name == "Currency") return Currency::Coins;
    if (name == "SpecialCurrency") return Currency::Diamonds;
    return std::nullopt;
}

static const std::string& KeyOf(Currency c) {
    return c == Currency::Coins ? DataManager::currencyPref : DataManager::specialCurrencyPref;
}

void Wallet::Load() {
    for (Currency c : {Currency::Coins, Currency::Diamonds}) {
        Purse& p = Of(c);
        p.amount = prefs_.GetInt(KeyOf(c));
        // Only outside interference stores a negative amount: it counts as none, in the store too,
        // so that what is shown and what is spent agree.
        if (p.amount < 0) {
            p.amount = 0;
            prefs_.SetInt(KeyOf(c), 0);
        }
        p.shown.shown = static_cast<float>(p.amount);
    }
}

void Wallet::Add(Currency c, int amount) {
    Purse& p = Of(c);
    p.amount = host::SaturatingAdd(p.amount, amount);
    prefs_.SetInt(KeyOf(c), p.amount);
}

int Wallet::Stored(Currency c) const { return prefs_.GetInt(KeyOf(c)); }

int Wallet::Stored(const std::string& name) const {
    const std::optional<Currency> c = ParseCurrency(name);
    return c ? Stored(*c) : 0;
}

// Level 3 gives 55, and from level 22 on the result stays at 150. The 5LL makes the sum 64 bits
// wide, so a huge level cannot overflow, and the lower bound keeps the cast within int.
int Wallet::CoinAdPrice(int playerLevel) {
    return static_cast<int>(std::clamp(playerLevel * 5LL + 40, static_cast<long long>(INT_MIN), 150LL));
}

}  // namespace progress
