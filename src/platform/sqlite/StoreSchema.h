#pragma once
#include <cstdint>

namespace host::store {

// The file's header says whose it is, so a foreign database is never taken for ours.
constexpr int32_t kApplicationId = 0x54526c79;  // "TRly"
constexpr int32_t kSchemaVersion = 1;

constexpr const char* kFileName = "prefs.db";

// STRICT keeps ANY values exactly as bound: without it "123" would come back as an integer.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value ANY)"
    " STRICT, WITHOUT ROWID";

// The kind column; a value only counts when its SQLite type agrees with it.
enum Kind : int64_t { kKindInt = 1, kKindFloat = 2, kKindString = 3 };

}  // namespace host::store
