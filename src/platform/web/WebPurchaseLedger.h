#pragma once
#include <string>
#include <vector>

#include "host/PurchaseLedger.h"
#include "platform/web/WebPrefStore.h"

namespace host::web {

// The sandbox store's purchases on the page's storage, one item each
// ("tablerally-ledger/sandbox-N"), apart from the prefs so that a wipe keeps them. The mark goes
// in the prefs store's one write with what the game stored for the purchase.
class WebPurchaseLedger final : public PurchaseLedger {
public:
    static constexpr const char* kPrefix = "tablerally-ledger/";

    explicit WebPurchaseLedger(WebPrefStore& prefs) : prefs_(prefs) {}

    // One stored purchase as the page read it at start, by its id (the name after the prefix); one
    // it cannot read is left where it is and reported.
    void LoadItem(const std::string& id, const std::string& text);

    bool Record(const std::string& productId, ProductKind kind, int64_t utcMicros, PurchaseEvent& out,
                std::string& error) override;
    bool Deliver(const std::string& transactionId, const std::function<void()>& deliver) override;
    std::vector<Entry> All() const override;

    // An entry's item text, and back: "KIND:DELIVERED:UTC:PRODUCT", KIND c or p, DELIVERED 0 or 1.
    static std::string Encode(const Entry& entry);
    static bool Decode(const std::string& id, const std::string& text, Entry& out);

private:
    struct Stored {
        long long seq = 0;  // N of "sandbox-N": the order bought
        Entry entry;
    };

    WebPrefStore& prefs_;
    std::vector<Stored> stored_;  // by seq
    long long lastSeq_ = 0;       // the highest N stored, readable or not: a new one never lands on it
};

}  // namespace host::web
