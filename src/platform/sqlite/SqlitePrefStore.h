#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/PrefStore.h"
#include "platform/sqlite/StoreLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace host {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Preferences in an SQLite file. Each Set is its own committed transaction, in the file's
// write-ahead log by the time it returns. Single-threaded, like the game.
// Get of a tampered row (unknown kind, wrong SQLite type, out of range) gives the default,
// and Snapshot leaves such rows out. A NaN float cannot be kept (SQLite stores it as NULL)
// and reads back as 0.
class SqlitePrefStore final : public PrefStore {
public:
    // Takes a connection whose prefs table is in place; the lock is held until destruction.
    // Null with error set when the statements cannot be prepared.
    static std::unique_ptr<SqlitePrefStore> Adopt(SqliteHandle db, StoreLock lock, std::string& error);
    ~SqlitePrefStore() override = default;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    int GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;

    bool HasKey(const std::string& key) const override;
    void DeleteAll() override;
    std::map<std::string, Value> Snapshot() const override;
    std::optional<Value> Find(const std::string& key) const override { return Lookup(key); }

    const std::string& Path() const { return path_; }
    // The latest failed read or write as one line, "" if none. The first failure is also
    // printed to stderr: a save that did not happen must not go unnoticed.
    const std::string& LastError() const { return lastError_; }

private:
    struct Statements {
        StatementHandle upsert;
        StatementHandle lookup;
        StatementHandle all;
        StatementHandle clear;
    };

    SqlitePrefStore(StoreLock lock, SqliteHandle db, Statements statements);

    sqlite3_stmt* BindUpsert(const std::string& key, int64_t kind);
    // key is null for the statements that touch every row.
    void RunWrite(sqlite3_stmt* statement, const std::string* key);
    std::optional<Value> Lookup(const std::string& key) const;
    void Fail(const char* verb, const std::string* key) const;

    // Destroyed in reverse: statements, then the connection, then the lock.
    StoreLock lock_;
    SqliteHandle db_;
    Statements statements_;
    std::string path_;
    mutable std::string lastError_;
    mutable bool errorPrinted_ = false;
};

}  // namespace host
