#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/Services.h"

namespace host {

// Completed purchases of a sandbox store, kept beside the prefs but apart from them (a wipe of
// the prefs keeps them, as a real store keeps an account's purchases). A purchase is written
// before the game hears of it, and marked delivered in the same write as what the game stored
// for it, so a kill at any moment leaves it either paid and marked or neither.
class PurchaseLedger {
public:
    struct Entry {
        PurchaseEvent event;
        ProductKind kind = ProductKind::Consumable;
        bool delivered = false;
    };

    virtual ~PurchaseLedger() = default;

    // Writes a new, undelivered purchase with a fresh transaction id; durable when it returns.
    // False with error set when it could not be written (then nothing was bought).
    virtual bool Record(const std::string& productId, ProductKind kind, int64_t utcMicros, PurchaseEvent& out,
                        std::string& error) = 0;
    // Runs `deliver` (which writes prefs) and marks the purchase delivered in the same write.
    // False when that write is still pending in the prefs store (it is retried there).
    virtual bool Deliver(const std::string& transactionId, const std::function<void()>& deliver) = 0;

    // In the order bought.
    virtual std::vector<Entry> All() const = 0;
    std::vector<Entry> Undelivered() const;
    // The first purchase of each permanent product.
    std::vector<Entry> Permanent() const;
};

}  // namespace host
