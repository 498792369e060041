#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// Preferences in an SQLite file. Each Set is committed, in the file's write-ahead log, by the
// time it returns. A write that cannot be committed (a full disk, another program holding the
// write lock) stays pending: reads see it, and the next write or Checkpoint() retries it (a full
// disk after folding the log into the file, which may free the room). A
// value SQLite refuses (a string near or over kMaxValueBytes) is refused for good. The first failure
// is printed to stderr once: "tablerally: progress cannot be saved: CAUSE (PATH)".
// The log is folded into the file at open, in Checkpoint() and at close; during play only once
// it has grown past kLogBackstopFrames, so a write does not pay for a checkpoint, nor for the
// sync of the emptied log's new header, which the checkpoint does.
// Get of a tampered or wrong-typed row gives the default and names the key once on stderr;
// Snapshot leaves tampered rows out. A NaN float cannot be kept (SQLite stores it as NULL) and
// reads back as 0. Single-threaded, like the game.
class SqlitePrefStore final : public PrefStore {
public:
    // How long closing the store waits for another program's write lock. Writes during play
    // never wait: a held lock leaves them pending, retried between frames, and no frame stalls.
    static constexpr int kBusyTimeoutMs = 1000;
    // How often RetryUnsaved tries again while writes are held back.
    static constexpr int kRetryEveryMs = 250;
    // Prefs are small; a runaway string is refused rather than written into the log.
    static constexpr int kMaxValueBytes = 16 << 20;
    // About 4 MB of log: a checkpoint in the middle of play only when nothing called Checkpoint().
    static constexpr int kLogBackstopFrames = 1000;

    // Takes a connection whose prefs table is in place; the lock is held until destruction.
    // Null with error set when the statements cannot be prepared.
    static std::unique_ptr<SqlitePrefStore> Adopt(SqliteHandle db, StoreLock lock, std::string& error);
    // Retries what is pending and folds the log into the file.
    ~SqlitePrefStore() override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    int GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;

    bool HasKey(const std::string& key) const override;
    void DeleteAll() override;
    std::map<std::string, Value> Snapshot() const override;
    std::optional<Value> Find(const std::string& key) const override { return Lookup(key).value; }

    bool Checkpoint() override;
    void RetryUnsaved() override;
    std::string UnsavedError() const override;
    std::string Damage() const override { return damage_; }
    // Copies the file (folded first, so the copy holds every write) beside it: see MoveAside.h.
    void KeepDamagedCopy(const std::string& why) override;

    // Set by the opener when the file was found damaged (and copied aside) but still opened.
    void SetDamage(std::string damage) { damage_ = std::move(damage); }

    // A write to another table of the file (the purchase ledger) that must land together with
    // prefs writes: SQLITE_DONE when written, else the cause is set. Run again on a retry, so
    // it must be idempotent.
    using CompanionWrite = std::function<int(sqlite3* db, std::string& cause)>;
    // Runs `writes`, holding back the prefs writes they make, and commits them with `companion`
    // in one transaction: a kill leaves both or neither. False while not stored; then, like any
    // write, it stays pending (reads see it) and is retried with the next.
    bool WriteTogether(const std::function<void()>& writes, CompanionWrite companion);
    // The connection, for the file's other tables; on the thread of every other call.
    sqlite3* Connection() const { return db_.get(); }

    const std::string& Path() const { return path_; }
    // The latest failed read or write as one line, "" if none.
    const std::string& LastError() const { return lastError_; }
    // Frames in the write-ahead log since it was last folded into the file.
    int LogFrames() const { return logFrames_; }

private:
    struct Statements {
        StatementHandle upsert;
        StatementHandle lookup;
        StatementHandle all;
        StatementHandle clear;
        StatementHandle begin;
        StatementHandle commit;
        StatementHandle rollback;
        StatementHandle restart;
    };

    // A row as read: found without a value when the row is tampered with.
    struct Row {
        bool found = false;
        std::optional<Value> value;
    };

    SqlitePrefStore(StoreLock lock, SqliteHandle db, Statements statements);

    void Queue(const std::string& key, Value value);
    bool HasPending() const { return clearPending_ || !pending_.empty() || !companions_.empty(); }
    // Writes everything pending in one transaction; false (and still pending) when it fails.
    bool Flush(bool waitForLock);
    int WritePending(std::string& cause);
    void RollBack(std::string& cause);
    // SQLITE_DONE with refusal set when SQLite will never take this value.
    int WriteOne(const std::string& key, const Value& value, std::string& cause, std::string& refusal);
    int BindUpsert(const std::string& key, const Value& value);
    int Step(sqlite3_stmt* statement, std::string& cause);
    // True when the whole log was folded in.
    bool CheckpointLog(int mode);
    void RestartLog();
    static int OnCommit(void* self, sqlite3* db, const char* name, int frames);

    // Through stored_: the rows as the file holds them, read once each.
    Row Lookup(const std::string& key) const;
    Row Read(const std::string& key, bool& read) const;
    template <typename T>
    T Typed(const std::string& key, T fallback, const char* wanted) const;
    void FailRead(const std::string* key, const std::string& cause) const;
    void FailSave(const std::string& cause);

    // Destroyed in reverse: statements, then the connection, then the lock.
    StoreLock lock_;
    SqliteHandle db_;
    Statements statements_;
    std::string path_;
    std::map<std::string, Value> pending_;
    // The file's rows already read or written (absent ones too): this store is the file's only
    // writer while it holds the lock, so a read need not ask SQLite again.
    mutable std::map<std::string, Row> stored_;
    std::vector<CompanionWrite> companions_;  // written after pending_, in its transaction
    int holding_ = 0;                         // inside WriteTogether: writes wait for its commit
    bool clearPending_ = false;  // a DeleteAll not yet stored; pending_ holds the writes after it
    std::string pendingCause_;   // why pending_ is not stored yet
    std::string refused_;        // the first write refused for good, "" if none
    std::string damage_;
    int logFrames_ = 0;
    std::chrono::steady_clock::time_point nextRetry_{};
    bool savePrinted_ = false;
    mutable std::string lastError_;
    mutable bool readPrinted_ = false;
    mutable std::set<std::string> namedKeys_;  // wrong-typed keys already named on stderr
};

}  // namespace host
