/*
 * Two filtered copies of All(), rebuilt on each call and kept in the order bought.
 */
#include "host/PurchaseLedger.h"

#include <set>

namespace host {

std::vector<PurchaseLedger::Entry> PurchaseLedger::Undelivered() const {
    std::vector<Entry> entries;
    for (const Entry& e : All()) {
        if (!e.delivered) entries.push_back(e);
    }
    return entries;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::Permanent() const {
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (const Entry& e : All()) {
        // The kind test comes first, so only permanent products enter seen; insert reports false
        // for a repeat.
        if (e.kind == ProductKind::NonConsumable && seen.insert(e.event.productId).second) entries.push_back(e);
    }
    return entries;
}

}  // namespace host
