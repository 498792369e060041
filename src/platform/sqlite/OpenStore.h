#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/sqlite/SqlitePrefStore.h"

namespace host {

struct OpenedStore {
    std::unique_ptr<SqlitePrefStore> store;  // null when error is set
    std::string error;                       // one line for stderr
    std::vector<std::string> warnings;       // one line each for stderr; the store did open
};

// Creates dir (mode 0700) when missing, takes its lock for the store's lifetime and opens
// dir/prefs.db. A damaged or foreign file there is moved aside (see MoveAside.h), reported
// in warnings, and a fresh store takes its place.
OpenedStore OpenDurableStore(const std::string& dir);

}  // namespace host
