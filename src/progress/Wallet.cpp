#include "progress/Wallet.h"

#include <algorithm>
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
        p.shown.shown = static_cast<float>(p.amount);
    }
}

void Wallet::Add(Currency c, int amount) {
    Purse& p = Of(c);
    p.amount = host::SaturatingAdd(p.amount, amount);
    prefs_.SetInt(KeyOf(c), p.amount);
}

int Wallet::Stored(Currency c) const { return prefs_.GetInt(KeyOf(c)); }

int Wallet::CoinAdPrice(int playerLevel) { return std::min(playerLevel * 5 + 40, 150); }

}  // namespace progress
