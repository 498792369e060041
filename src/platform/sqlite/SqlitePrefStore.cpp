#include "platform/sqlite/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/sqlite/MoveAside.h"
#include "platform/sqlite/StatementUse.h"
#include "platform/sqlite/StoreError.h"
#include "platform/sqlite/StoreSchema.h"

namespace host {
namespace {

constexpr const char* kUpsertSql = "REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";
constexpr const char* kLookupSql = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kAllSql = "SELECT key, kind, value FROM prefs";
constexpr const char* kClearSql = "DELETE FROM prefs";
constexpr const char* kBeginSql = "BEGIN IMMEDIATE";
constexpr const char* kCommitSql = "COMMIT";
constexpr const char* kRollbackSql = "ROLLBACK";
// Rewrites the header page as it is: a write that changes nothing, to restart an emptied log.
constexpr const char* kRestartSql = "PRAGMA user_version=1";
static_assert(store::kSchemaVersion == 1, "kRestartSql writes the schema version");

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

// A key as a message names it: its first 64 bytes (a runaway key must not echo itself whole).
std::string KeyForMessage(const std::string& key) {
    constexpr size_t kShown = 64;
    if (key.size() <= kShown) return key;
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
    return key.substr(0, cut) + "... (" + std::to_string(key.size()) + " bytes)";
}

const char* TypeName(const PrefStore::Value& value) {
    switch (value.index()) {
        case 0: return "an int";
        case 1: return "a float";
        default: return "a string";
    }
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
    for (auto [handle, sql] : {std::pair{&s.upsert, kUpsertSql}, {&s.lookup, kLookupSql}, {&s.all, kAllSql},
                               {&s.clear, kClearSql}, {&s.begin, kBeginSql}, {&s.commit, kCommitSql},
                               {&s.rollback, kRollbackSql}, {&s.restart, kRestartSql}}) {
        *handle = Prepare(db.get(), sql, error);
        if (!*handle) return nullptr;
    }
    return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(std::move(lock), std::move(db), std::move(s)));
}

SqlitePrefStore::SqlitePrefStore(StoreLock lock, SqliteHandle db, Statements statements)
    : lock_(std::move(lock)), db_(std::move(db)), statements_(std::move(statements)) {
    const char* file = sqlite3_db_filename(db_.get(), "main");
    path_ = file ? file : "";
    // Replaces SQLite's automatic checkpoint, which would land in whichever write crosses its
    // threshold: a 7-16 ms stall in the middle of a rally.
    sqlite3_wal_hook(db_.get(), &SqlitePrefStore::OnCommit, this);
    sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    // What a killed run left in the log, unless another program is busy with the file: the
    // launch does not wait for it.
    sqlite3_busy_timeout(db_.get(), 0);
    if (CheckpointLog(SQLITE_CHECKPOINT_TRUNCATE)) RestartLog();
}

// The last retry, off any frame: it may wait for another program's lock.
SqlitePrefStore::~SqlitePrefStore() {
    if (Flush(true)) CheckpointLog(SQLITE_CHECKPOINT_TRUNCATE);
}

void SqlitePrefStore::SetInt(const std::string& key, int value) { Queue(key, value); }
void SqlitePrefStore::SetFloat(const std::string& key, float value) { Queue(key, value); }
void SqlitePrefStore::SetString(const std::string& key, const std::string& value) { Queue(key, value); }

int SqlitePrefStore::GetInt(const std::string& key) const { return Typed(key, 0, "an int"); }
float SqlitePrefStore::GetFloat(const std::string& key) const { return Typed(key, 0.0f, "a float"); }
std::string SqlitePrefStore::GetString(const std::string& key) const {
    return Typed(key, std::string(), "a string");
}

bool SqlitePrefStore::HasKey(const std::string& key) const { return Lookup(key).found; }

void SqlitePrefStore::DeleteAll() {
    pending_.clear();
    clearPending_ = true;
    if (holding_ == 0) Flush(false);
}

std::map<std::string, PrefStore::Value> SqlitePrefStore::Snapshot() const {
    std::map<std::string, Value> values;
    if (!clearPending_) {
        sqlite3_stmt* s = statements_.all.get();
        StatementUse use(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (std::optional<Value> value = DecodeValue(s, 1, 2)) {
                values.emplace_hint(values.end(), ColumnText(s, 0), std::move(*value));
            }
        }
        if (rc != SQLITE_DONE) FailRead(nullptr, DescribeFailure(db_.get(), rc));
    }
    for (const auto& [key, value] : pending_) values.insert_or_assign(key, value);
    return values;
}

bool SqlitePrefStore::Checkpoint() {
    // A checkpoint would only wait again for the lock that held the writes back.
    if (Flush(false) && CheckpointLog(SQLITE_CHECKPOINT_TRUNCATE)) RestartLog();
    return UnsavedError().empty();
}

void SqlitePrefStore::RetryUnsaved() {
    if (!HasPending() || holding_ > 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRetry_) return;
    nextRetry_ = now + std::chrono::milliseconds(kRetryEveryMs);
    Flush(false);
}

void SqlitePrefStore::KeepDamagedCopy(const std::string& why) {
    Checkpoint();
    const MovedAside copy = CopyAside(path_);
    if (copy.error.empty()) {
        std::fprintf(stderr, "tablerally: %s in %s; kept a copy at %s; nothing is deleted\n", why.c_str(),
                     path_.c_str(), copy.movedTo.c_str());
    } else {
        std::fprintf(stderr, "tablerally: %s in %s; nothing is deleted, but no copy is kept: %s\n", why.c_str(),
                     path_.c_str(), copy.error.c_str());
    }
}

std::string SqlitePrefStore::UnsavedError() const {
    if (!refused_.empty()) return refused_;
    return HasPending() ? pendingCause_ : std::string();
}

void SqlitePrefStore::Queue(const std::string& key, Value value) {
    pending_.insert_or_assign(key, std::move(value));
    if (holding_ == 0) Flush(false);
}

bool SqlitePrefStore::WriteTogether(const std::function<void()>& writes, CompanionWrite companion) {
    ++holding_;
    writes();
    --holding_;
    companions_.push_back(std::move(companion));
    return holding_ > 0 || Flush(false);
}

bool SqlitePrefStore::Flush(bool waitForLock) {
    if (!HasPending()) return true;
    sqlite3_busy_timeout(db_.get(), waitForLock ? kBusyTimeoutMs : 0);
    std::string cause;
    int rc = WritePending(cause);
    if (rc != SQLITE_DONE) RollBack(cause);
    // The log may be what filled the disk: folded into the file and cut to nothing, it leaves
    // room for the write once more.
    if ((rc & 0xFF) == SQLITE_FULL) {
        CheckpointLog(SQLITE_CHECKPOINT_TRUNCATE);
        cause.clear();
        rc = WritePending(cause);
        if (rc != SQLITE_DONE) RollBack(cause);
    }
    if (rc != SQLITE_DONE) {
        FailSave(cause);
        pendingCause_ = lastError_;
        return false;
    }
    // What is now in the file, as the file would give it back.
    if (clearPending_) stored_.clear();
    for (const auto& [key, value] : pending_) {
        const float* f = std::get_if<float>(&value);
        if (f && std::isnan(*f)) stored_.erase(key);  // kept as NULL: the file decides how it reads
        else stored_.insert_or_assign(key, Row{true, value});
    }
    pending_.clear();
    companions_.clear();
    clearPending_ = false;
    pendingCause_.clear();
    if (logFrames_ >= kLogBackstopFrames && CheckpointLog(SQLITE_CHECKPOINT_PASSIVE)) RestartLog();
    return true;
}

void SqlitePrefStore::RollBack(std::string& cause) {
    // SQLite rolls some failures back itself; a transaction left open would block the next try.
    std::string ignored;
    if (!sqlite3_get_autocommit(db_.get()) && Step(statements_.rollback.get(), ignored) != SQLITE_DONE) {
        cause += "; " + ignored;
    }
}

int SqlitePrefStore::WritePending(std::string& cause) {
    // One write commits on its own; a retry of several goes in one transaction, all or nothing.
    const bool batch = pending_.size() + companions_.size() + (clearPending_ ? 1 : 0) > 1;
    int rc = batch ? Step(statements_.begin.get(), cause) : SQLITE_DONE;
    if (rc == SQLITE_DONE && clearPending_) rc = Step(statements_.clear.get(), cause);
    for (auto it = pending_.begin(); rc == SQLITE_DONE && it != pending_.end();) {
        std::string refusal;
        rc = WriteOne(it->first, it->second, cause, refusal);
        if (refusal.empty()) {
            ++it;
            continue;
        }
        // Refused for good: retrying would fail the same way and hold back every other write.
        std::string message = KeyForMessage(it->first);  // built by appending: GCC 12's -Wrestrict misfires on "'" + s
        message.insert(0, 1, '\'');
        message += "': ";
        message += refusal;
        FailSave(message);
        if (refused_.empty()) refused_ = lastError_;
        it = pending_.erase(it);
    }
    for (const CompanionWrite& companion : companions_) {
        if (rc == SQLITE_DONE) rc = companion(db_.get(), cause);
    }
    if (rc == SQLITE_DONE && batch) rc = Step(statements_.commit.get(), cause);
    return rc;
}

int SqlitePrefStore::WriteOne(const std::string& key, const Value& value, std::string& cause, std::string& refusal) {
    const int bound = BindUpsert(key, value);
    if (bound != SQLITE_OK) {
        refusal = DescribeFailure(db_.get(), bound);
        sqlite3_clear_bindings(statements_.upsert.get());
        return SQLITE_DONE;
    }
    const int rc = Step(statements_.upsert.get(), cause);
    // A row over SQLite's length limit fails only this statement, not the transaction.
    if (rc != SQLITE_TOOBIG) return rc;
    refusal = cause;
    return SQLITE_DONE;
}

int SqlitePrefStore::BindUpsert(const std::string& key, const Value& value) {
    sqlite3_stmt* s = statements_.upsert.get();
    int rc = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        if (const int* i = std::get_if<int>(&value)) {
            rc = sqlite3_bind_int64(s, 2, store::kKindInt);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            rc = sqlite3_bind_int64(s, 2, store::kKindFloat);
            if (rc == SQLITE_OK) rc = sqlite3_bind_double(s, 3, static_cast<double>(*f));
        } else {
            const std::string& text = std::get<std::string>(value);
            rc = sqlite3_bind_int64(s, 2, store::kKindString);
            // A length past int's range would wrap into one SQLite accepts.
            if (rc == SQLITE_OK) {
                rc = text.size() > static_cast<size_t>(INT_MAX)
                         ? SQLITE_TOOBIG
                         : sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
    }
    return rc;
}

int SqlitePrefStore::Step(sqlite3_stmt* statement, std::string& cause) {
    StatementUse use(statement);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) cause = DescribeFailure(db_.get(), rc);
    return rc;
}

// A checkpoint that cannot finish (another program reading) loses nothing; the next one goes on.
bool SqlitePrefStore::CheckpointLog(int mode) {
    int logged = 0;
    int folded = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", mode, &logged, &folded);
    if (rc != SQLITE_OK || logged != folded) return false;
    logFrames_ = 0;
    return true;
}

// The first commit into an emptied log writes its header and syncs it: milliseconds on a phone's
// flash. Paid here, right after the checkpoint, so that the game's next write only appends. A
// failure (another program's lock) costs nothing but that sync landing in the next write.
void SqlitePrefStore::RestartLog() {
    std::string ignored;
    Step(statements_.restart.get(), ignored);
}

int SqlitePrefStore::OnCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqlitePrefStore*>(self)->logFrames_ = frames;
    return SQLITE_OK;
}

SqlitePrefStore::Row SqlitePrefStore::Lookup(const std::string& key) const {
    if (const auto it = pending_.find(key); it != pending_.end()) return {true, it->second};
    if (clearPending_) return {};
    if (const auto it = stored_.find(key); it != stored_.end()) return it->second;
    bool read = false;
    Row row = Read(key, read);
    if (read) stored_.emplace(key, row);  // a failed read is tried again next time
    return row;
}

SqlitePrefStore::Row SqlitePrefStore::Read(const std::string& key, bool& read) const {
    sqlite3_stmt* s = statements_.lookup.get();
    StatementUse use(s);
    const int bound = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (bound != SQLITE_OK) {
        FailRead(&key, DescribeFailure(db_.get(), bound));
        return {};
    }
    const int rc = sqlite3_step(s);
    read = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) return {true, DecodeValue(s, 0, 1)};
    if (rc != SQLITE_DONE) FailRead(&key, DescribeFailure(db_.get(), rc));
    return {};
}

template <typename T>
T SqlitePrefStore::Typed(const std::string& key, T fallback, const char* wanted) const {
    const Row row = Lookup(key);
    if (!row.found) return fallback;
    if (row.value) {
        if (const T* v = std::get_if<T>(&*row.value)) return *v;
    }
    if (namedKeys_.insert(key).second) {
        const std::string held = row.value ? std::string("holds ") + TypeName(*row.value)
                                           : std::string("holds a value this game does not write");
        std::fprintf(stderr, "tablerally: '%s' in %s %s, not %s; it reads as the default\n", KeyForMessage(key).c_str(),
                     path_.c_str(), held.c_str(), wanted);
    }
    return fallback;
}

void SqlitePrefStore::FailRead(const std::string* key, const std::string& cause) const {
    const std::string what = key ? "'" + *key + "'" : std::string("the prefs");
    lastError_ = "tablerally: could not read " + what + " in " + path_ + ": " + cause;
    if (!readPrinted_) {
        std::fprintf(stderr, "%s\n", lastError_.c_str());
        readPrinted_ = true;
    }
}

void SqlitePrefStore::FailSave(const std::string& cause) {
    lastError_ = "tablerally: progress cannot be saved: " + cause + " (" + path_ + ")";
    if (!savePrinted_) {
        std::fprintf(stderr, "%s\n", lastError_.c_str());
        savePrinted_ = true;
    }
}

}  // namespace host
