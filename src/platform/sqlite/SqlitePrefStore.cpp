#include "platform/sqlite/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/sqlite/StoreSchema.h"

namespace host {
namespace {

constexpr const char* kUpsertSql = "REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";
constexpr const char* kLookupSql = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kAllSql = "SELECT key, kind, value FROM prefs";
constexpr const char* kClearSql = "DELETE FROM prefs";

// Resets a cached statement however the call that used it ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Only a value that this store could have written decodes; anything else was tampered with.
std::optional<PrefStore::Value> DecodeValue(sqlite3_stmt* statement, int kindColumn, int valueColumn) {
    const sqlite3_int64 kind = sqlite3_column_int64(statement, kindColumn);
    const int type = sqlite3_column_type(statement, valueColumn);
    if (kind == store::kKindInt && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(statement, valueColumn);
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return PrefStore::Value(static_cast<int>(v));
    }
    if (kind == store::kKindFloat && type == SQLITE_FLOAT) {
        const double v = sqlite3_column_double(statement, valueColumn);
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
        return PrefStore::Value(static_cast<float>(v));
    }
    if (kind == store::kKindString && type == SQLITE_TEXT) {
        return PrefStore::Value(ColumnText(statement, valueColumn));
    }
    return std::nullopt;
}

template <typename T>
T ValueOr(const std::optional<PrefStore::Value>& value, T fallback) {
    const T* v = value ? std::get_if<T>(&*value) : nullptr;
    return v ? *v : fallback;
}

StatementHandle Prepare(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        error = std::string("tablerally: cannot prepare the prefs store: ") + sqlite3_errmsg(db);
    }
    return StatementHandle(statement);
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Adopt(SqliteHandle db, StoreLock lock, std::string& error) {
    Statements s;
    s.upsert = Prepare(db.get(), kUpsertSql, error);
    if (s.upsert) s.lookup = Prepare(db.get(), kLookupSql, error);
    if (s.lookup) s.all = Prepare(db.get(), kAllSql, error);
    if (s.all) s.clear = Prepare(db.get(), kClearSql, error);
    if (!s.clear) return nullptr;
    return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(std::move(lock), std::move(db), std::move(s)));
}

SqlitePrefStore::SqlitePrefStore(StoreLock lock, SqliteHandle db, Statements statements)
    : lock_(std::move(lock)), db_(std::move(db)), statements_(std::move(statements)) {
    const char* file = sqlite3_db_filename(db_.get(), "main");
    path_ = file ? file : "";
}

void SqlitePrefStore::SetInt(const std::string& key, int value) {
    sqlite3_stmt* s = BindUpsert(key, store::kKindInt);
    sqlite3_bind_int(s, 3, value);
    RunWrite(s, &key);
}

void SqlitePrefStore::SetFloat(const std::string& key, float value) {
    sqlite3_stmt* s = BindUpsert(key, store::kKindFloat);
    sqlite3_bind_double(s, 3, static_cast<double>(value));
    RunWrite(s, &key);
}

void SqlitePrefStore::SetString(const std::string& key, const std::string& value) {
    sqlite3_stmt* s = BindUpsert(key, store::kKindString);
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    RunWrite(s, &key);
}

int SqlitePrefStore::GetInt(const std::string& key) const { return ValueOr(Lookup(key), 0); }
float SqlitePrefStore::GetFloat(const std::string& key) const { return ValueOr(Lookup(key), 0.0f); }
std::string SqlitePrefStore::GetString(const std::string& key) const {
    return ValueOr(Lookup(key), std::string());
}

bool SqlitePrefStore::HasKey(const std::string& key) const {
    sqlite3_stmt* s = statements_.lookup.get();
    StatementUse use(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("read", &key);
    return rc == SQLITE_ROW;
}

void SqlitePrefStore::DeleteAll() {
    sqlite3_stmt* s = statements_.clear.get();
    RunWrite(s, nullptr);
}

std::map<std::string, PrefStore::Value> SqlitePrefStore::Snapshot() const {
    std::map<std::string, Value> values;
    sqlite3_stmt* s = statements_.all.get();
    StatementUse use(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (std::optional<Value> value = DecodeValue(s, 1, 2)) {
            values.emplace_hint(values.end(), ColumnText(s, 0), std::move(*value));
        }
    }
    if (rc != SQLITE_DONE) Fail("read", nullptr);
    return values;
}

sqlite3_stmt* SqlitePrefStore::BindUpsert(const std::string& key, int64_t kind) {
    sqlite3_stmt* s = statements_.upsert.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, kind);
    return s;
}

void SqlitePrefStore::RunWrite(sqlite3_stmt* statement, const std::string* key) {
    StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(key ? "save" : "clear", key);
}

std::optional<PrefStore::Value> SqlitePrefStore::Lookup(const std::string& key) const {
    sqlite3_stmt* s = statements_.lookup.get();
    StatementUse use(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return DecodeValue(s, 0, 1);
    if (rc != SQLITE_DONE) Fail("read", &key);
    return std::nullopt;
}

// Called before the statement is reset, while the connection still holds the message.
void SqlitePrefStore::Fail(const char* verb, const std::string* key) const {
    const std::string what = key ? std::string(verb) + " '" + *key + "'" : std::string(verb) + " the prefs";
    lastError_ = "tablerally: could not " + what + " in " + path_ + ": " + sqlite3_errmsg(db_.get());
    if (!errorPrinted_) {
        std::fprintf(stderr, "%s\n", lastError_.c_str());
        errorPrinted_ = true;
    }
}

}  // namespace host
