#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Services.h"
#include "platform/sqlite/SqlitePrefStore.h"

namespace host {

// Completed purchases, in the store's own file beside the prefs (a wipe of the prefs keeps
// them, as a real store keeps an account's purchases). A purchase is written before the game
// hears of it, and marked delivered in the same transaction as what the game stored for it,
// so a kill at any moment leaves it either paid and marked or neither.
class PurchaseLedger {
public:
    struct Entry {
        PurchaseEvent event;
        ProductKind kind = ProductKind::Consumable;
        bool delivered = false;
    };

    // Null with error set when the table cannot be made or read.
    static std::unique_ptr<PurchaseLedger> Open(SqlitePrefStore& store, std::string& error);
    ~PurchaseLedger();
    PurchaseLedger(const PurchaseLedger&) = delete;
    PurchaseLedger& operator=(const PurchaseLedger&) = delete;

    // Writes a new, undelivered purchase with a fresh transaction id; durable when it returns.
    // False with error set when it could not be written (then nothing was bought).
    bool Record(const std::string& productId, ProductKind kind, int64_t utcMicros, PurchaseEvent& out,
                std::string& error);
    // Runs `deliver` (which writes prefs) and marks the purchase delivered in the same write.
    // False when that write is still pending in the prefs store (it is retried there).
    bool Deliver(const std::string& transactionId, const std::function<void()>& deliver);

    // In the order bought.
    std::vector<Entry> All() const;
    std::vector<Entry> Undelivered() const;
    // The first purchase of each permanent product.
    std::vector<Entry> Permanent() const;

private:
    struct Statements;
    PurchaseLedger(SqlitePrefStore& store, std::unique_ptr<Statements> statements);

    SqlitePrefStore& store_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace host
