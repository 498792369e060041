#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/PurchaseLedger.h"
#include "platform/sqlite/SqlitePrefStore.h"

namespace host {

// The ledger in the store's own file, table `purchases` beside the prefs; the mark is one
// transaction with the prefs' rows.
class SqlitePurchaseLedger final : public PurchaseLedger {
public:
    // Null with error set when the table cannot be made or read.
    static std::unique_ptr<SqlitePurchaseLedger> Open(SqlitePrefStore& store, std::string& error);
    ~SqlitePurchaseLedger() override;
    SqlitePurchaseLedger(const SqlitePurchaseLedger&) = delete;
    SqlitePurchaseLedger& operator=(const SqlitePurchaseLedger&) = delete;

    bool Record(const std::string& productId, ProductKind kind, int64_t utcMicros, PurchaseEvent& out,
                std::string& error) override;
    bool Deliver(const std::string& transactionId, const std::function<void()>& deliver) override;
    std::vector<Entry> All() const override;

private:
    struct Statements;
    SqlitePurchaseLedger(SqlitePrefStore& store, std::unique_ptr<Statements> statements);

    SqlitePrefStore& store_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace host
