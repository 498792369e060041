// A game's side of a sandbox store for the ledger tests: a pack adds 500 coins to the prefs, an
// unlock sets its own key, and every answer is kept.
#pragma once
#include <string>
#include <vector>

#include "host/PrefStore.h"
#include "host/Services.h"

namespace testing_support {

struct Wallet final : host::PurchaseListener {
    explicit Wallet(host::PrefStore& p) : prefs(p) {}
    void OnInitialized(const std::vector<host::Product>&) override { initialised = true; }
    void OnInitializeFailed(host::InitializationFailureReason) override {}
    void ProcessPurchase(const host::PurchaseEvent& event) override {
        delivered.push_back(event);
        if (event.productId == "vexacoinpackone") prefs.SetInt("coins", prefs.GetInt("coins") + 500);
        else prefs.SetInt(event.productId, 1);
    }
    void OnPurchaseFailed(const host::Product& product, host::PurchaseFailureReason reason) override {
        failures.push_back(product.id + ":" + host::ReasonName(reason));
    }

    host::PrefStore& prefs;
    bool initialised = false;
    std::vector<host::PurchaseEvent> delivered;
    std::vector<std::string> failures;
};

inline const std::vector<host::ProductDefinition> kProducts = {{"vexacoinpackone", host::ProductKind::Consumable},
                                                               {"vexadoublexp", host::ProductKind::NonConsumable}};

}  // namespace testing_support
