#pragma once
#include <string>

#include "platform/web/WebPrefStore.h"
#include "platform/web/WebPurchaseLedger.h"
#include "platform/web/WebTally.h"

namespace host::web {

// Everything the game keeps on the page's storage, each part under its own prefix: the prefs,
// the sandbox store's purchases and the local player's boards.
struct PageSave {
    WebPrefStore prefs;
    WebPurchaseLedger ledger{prefs};
    WebTally tally;

    // One stored item as the page read it at start, by its whole name, to the part it is of; the
    // page's other items (the games server's client keeps its own) are left alone.
    void LoadItem(const std::string& name, const std::string& text);
};

}  // namespace host::web
