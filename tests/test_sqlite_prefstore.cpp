/*
 * Exercises the durable preference store through its public interface, against real files in
 * temporary directories. A typical test opens a directory with OpenDurableStore, writes through
 * the typed setters, destroys the store, opens the directory again and compares what comes back.
 * The store must be destroyed before the same directory is reopened, since a second opener is
 * refused while the first lives. Direct SQLite connections play the part of other programs: they
 * alter rows, hold the write lock or build foreign databases. Cases that need a full disk or an
 * unprivileged user run in a child process and report through its exit code and stderr.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "TempDir.h"
#include "platform/sqlite/DataDir.h"
#include "platform/sqlite/OpenStore.h"

using host::OpenDurableStore;
using host::OpenedStore;
using host::PrefStore;
using host::SqlitePrefStore;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Opens a directory that must give neither an error nor a warning, and hands the store to the
// caller. The checks are EXPECTs, which do not stop the caller, so callers assert that the pointer
// is set before using it.
std::unique_ptr<SqlitePrefStore> OpenClean(const std::string& dir) {
    OpenedStore opened = OpenDurableStore(dir);
    EXPECT_EQ(opened.error, "");
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(opened.warnings.empty()) << opened.warnings.front();
    return std::move(opened.store);
}

// Runs SQL on a store file behind the store's back, as a curious player might.
void RawExec(const std::string& path, const std::string& sql) {
    // sqlite3_open creates a missing file, which SqliteFileWith relies on to build databases from
    // nothing. On an existing store the table is already there, so callers open and close a store
    // first when they need to insert rows.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // sqlite3_free accepts null, so the success path needs no branch.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Gives the permission bits together with setuid, setgid and sticky; the mask drops the file type,
// so a directory and a regular file can be compared with plain octal modes.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Turns a variant back into the matching typed setter call. The variant holds one alternative at a
// time, so at most one of the three pointers is set and one write is made.
void Store(PrefStore& store, const std::string& key, const PrefStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Same value and, for floats, the same bits: -0.0f must not come back as 0.0f.
void ExpectSameValue(const PrefStore::Value& want, const PrefStore::Value& got, const std::string& key) {
    // The type check has to stop the helper on failure: std::get<float> below throws when the
    // other side holds a different alternative.
    ASSERT_EQ(want.index(), got.index()) << key;
    if (const float* f = std::get_if<float>(&want)) {
        EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(std::get<float>(got))) << key;
    } else {
        EXPECT_EQ(want, got) << key;
    }
}

// Reads key through the typed getters; a getter of another type must give its default.
void ExpectReadsAs(const PrefStore& store, const std::string& key, const PrefStore::Value& want) {
    // HasKey is what tells a stored 0 or empty string from an absent key, since the getters return
    // the same thing for both.
    EXPECT_TRUE(store.HasKey(key)) << key;
    const int* i = std::get_if<int>(&want);
    const float* f = std::get_if<float>(&want);
    const std::string* s = std::get_if<std::string>(&want);
    EXPECT_EQ(store.GetInt(key), i ? *i : 0) << key;
    // For a stored int 5 this expects GetInt 5, GetFloat 0.0f and GetString "". Comparing bits
    // also requires the float default to be positive zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(key)), std::bit_cast<uint32_t>(f ? *f : 0.0f)) << key;
    EXPECT_EQ(store.GetString(key), s ? *s : "") << key;
}

// One key with the typed value to be stored under it; the key doubles as the label in failure
// messages.
struct ValueCase {
    std::string key;
    PrefStore::Value value;
};

// Edge values for the three stored types. Keys must be unique, because the reopen test compares
// the size of a map built from them with the size of the snapshot.
std::vector<ValueCase> ValueCases() {
    using namespace std::string_literals;
    // The s suffix matters: it selects the string alternative of the variant and keeps the length,
    // so "a\0b"s is three bytes where a plain literal would end at the NUL. The long string needs
    // far more room than one database page.
    return {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.half", 0.5f},
        {"float.third", 1.0f / 3.0f},
        {"float.negative_zero", -0.0f},
        {"float.max", FLT_MAX},
        {"float.lowest", -FLT_MAX},
        {"float.smallest_normal", FLT_MIN},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.minus_infinity", -std::numeric_limits<float>::infinity()},
        {"string.empty", ""s},
        {"string.digits", "123"s},  // must stay text, not become an integer
        {"string.real", "1.5"s},
        {"string.utf8", "Tischtennis \xc3\xbc \xe2\x9c\x93"s},
        {"string.nul", "a\0b"s},
        {"string.long", std::string(100000, 'x')},
    };
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own temporary
// directory.
class SqlitePrefStoreTest : public ::testing::Test {
protected:
    // The name the store gives its database inside the data directory. Tests use it to reach the
    // file directly and derive the log's name from it by adding "-wal".
    std::string DbPath() const { return dir.File("prefs.db"); }
    TempDir dir;
};

TEST_F(SqlitePrefStoreTest, ValuesKeepTheirTypeAndBitsAcrossReopen) {
    std::map<std::string, PrefStore::Value> expected;
    {
        // The inner scope closes this store before the second open. The first round of reads
        // checks values as just written, the second checks what reached the disk.
        auto store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        for (const ValueCase& c : ValueCases()) {
            Store(*store, c.key, c.value);
            expected[c.key] = c.value;
        }
        for (const ValueCase& c : ValueCases()) ExpectReadsAs(*store, c.key, c.value);
    }
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    for (const ValueCase& c : ValueCases()) ExpectReadsAs(*store, c.key, c.value);
    const auto snapshot = store->Snapshot();
    // Sizes are compared first and stop the test on a mismatch. With equal sizes and each expected
    // key found by at(), the snapshot can hold no extra key.
    ASSERT_EQ(snapshot.size(), expected.size());
    for (const auto& [key, value] : expected) ExpectSameValue(value, snapshot.at(key), key);
    EXPECT_EQ(store->LastError(), "");
}

TEST_F(SqlitePrefStoreTest, AbsentKeysReadAsDefaults) {
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    store->SetInt("present", 7);
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetFloat("absent"), 0.0f);
    EXPECT_EQ(store->GetString("absent"), "");
    // Reading an absent key must not create a row for it, so the one written key is still alone.
    EXPECT_EQ(store->Snapshot().size(), 1u);
}

TEST_F(SqlitePrefStoreTest, OverwriteReplacesValueAndType) {
    {
        auto store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        // The key passes through all three types, so the stored type has to change along with the
        // value. A stale type would show in ExpectReadsAs, which expects the int and float getters
        // to give their defaults once "ten" is stored.
        store->SetInt("best", 5);
        store->SetFloat("best", 2.5f);
        store->SetString("best", "ten");
        ExpectReadsAs(*store, "best", std::string("ten"));
    }
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    ExpectReadsAs(*store, "best", std::string("ten"));
    // Three writes to one key must leave one row.
    EXPECT_EQ(store->Snapshot().size(), 1u);
}

TEST_F(SqlitePrefStoreTest, DeleteAllPersistsAndStoreStaysUsable) {
    {
        auto store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        store->SetInt("a", 1);
        store->SetFloat("b", 2.0f);
        store->SetString("c", "3");
        // The snapshot is checked twice: here on the open store, then after a reopen, which shows
        // that the clearing reached the file and not just the store's memory.
        store->DeleteAll();
        EXPECT_TRUE(store->Snapshot().empty());
    }
    {
        auto store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->Snapshot().empty());
        EXPECT_FALSE(store->HasKey("a"));
        // Writes into the emptied store, so that the third open can show it still accepts and
        // keeps values.
        store->SetInt("after", 9);
    }
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("after"), 9);
    EXPECT_EQ(store->Snapshot().size(), 1u);
}

// Reads are kept between writes: a key read while absent, then written, overwritten with
// another type, refused and cleared reads at each step as a fresh open of the file does.
TEST_F(SqlitePrefStoreTest, KeptReadsFollowEveryWrite) {
    // One byte over the limit, the smallest size the value limit alone turns down.
    const std::string huge(static_cast<size_t>(SqlitePrefStore::kMaxValueBytes) + 1, 'x');
    // The order is the point: absent, int, string, refused string, negative zero, cleared, float.
    // After the refused step both reads must give "three", and after DeleteAll both must be empty.
    const std::vector<std::function<void(PrefStore&)>> steps = {
        [](PrefStore& s) { s.SetInt("k", 3); },
        [](PrefStore& s) { s.SetString("k", "three"); },
        [&huge](PrefStore& s) { s.SetString("k", huge); },  // refused: the old value stays
        [](PrefStore& s) { s.SetFloat("k", -0.0f); },
        [](PrefStore& s) { s.DeleteAll(); },
        [](PrefStore& s) { s.SetFloat("k", 1.5f); },
    };
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    // Reads the key while it is absent, so a remembered "not there" would be exposed by the first
    // write.
    EXPECT_FALSE(store->HasKey("k"));
    // The refused write prints to stderr; capturing keeps that expected message out of the test
    // output.
    testing::internal::CaptureStderr();
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i](*store);
        const std::optional<PrefStore::Value> kept = store->Find("k");
        // The old store must go first. In an assignment alone, OpenClean would run while the old
        // store still held the directory, and be refused.
        store.reset();
        store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        const std::optional<PrefStore::Value> fresh = store->Find("k");
        // Presence is compared before the values, so when the kept read has a value the fresh one
        // can be dereferenced too.
        ASSERT_EQ(kept.has_value(), fresh.has_value()) << i;
        if (kept) ExpectSameValue(*fresh, *kept, "step " + std::to_string(i));
        // The reopened store has read the key once; the next step writes over that.
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(SqlitePrefStoreTest, KeysAreStoredLiterally) {
    using namespace std::string_literals;
    // Keys chosen to go wrong if they were pasted into SQL, treated as patterns, compared without
    // regard to case or cut at a NUL. "a\0b" and "a\0c" differ only after the NUL, and the empty
    // string is a key like the others.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE prefs;--",
        "\"; DELETE FROM prefs; --",
        "?1",
        "%",
        "_",
        "a",
        "A",
        "a\0b"s,
        "a\0c"s,
        "",
        "key with spaces",
    };
    {
        auto store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        // Values start at 1 because 0 is what a missing key reads as. A lost or merged key
        // therefore shows up as a wrong number.
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
    }
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    const auto snapshot = store->Snapshot();
    EXPECT_EQ(snapshot.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << i;
        ASSERT_EQ(snapshot.count(keys[i]), 1u) << i;
    }
    // A two-byte key that was not stored. It must match neither "a", which is shorter, nor "a\0b",
    // which starts with it.
    EXPECT_FALSE(store->HasKey("a\0"s));
}

TEST_F(SqlitePrefStoreTest, NanCannotBeKeptAndReadsAsZero) {
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    // SQLite turns a bound NaN into NULL, so the value cannot come back. The write still counts as
    // successful and the read falls back to 0.0f.
    store->SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->LastError(), "");
    EXPECT_EQ(store->GetFloat("speed"), 0.0f);
}

// Values edited behind the store's back read as defaults and do not make the file "damaged".
TEST_F(SqlitePrefStoreTest, TamperedValuesReadAsDefaults) {
    // The parts of one INSERT. Kind and value are SQL source text, not data, so 'x', NULL and
    // x'41' reach SQLite as literals of those types.
    struct Tamper {
        const char* key;
        const char* kind;
        const char* value;
    };
    // Each row pairs a kind with a value that does not fit it, or uses a kind the store does not
    // write. 1099511627776 is 2 to the power 40, beyond a 32-bit int, and 1e300 is beyond FLT_MAX.
    const Tamper tampered[] = {
        {"int.as_text", "1", "'12'"},
        {"int.too_big", "1", "1099511627776"},
        {"int.as_real", "1", "3.0"},
        {"int.null", "1", "NULL"},
        {"int.blob", "1", "x'00ff'"},
        {"float.as_int", "2", "3"},
        {"float.out_of_range", "2", "1e300"},
        {"float.as_text", "2", "'0.5'"},
        {"string.as_int", "3", "7"},
        {"string.blob", "3", "x'41'"},
        {"unknown.kind", "9", "1"},
        {"negative.kind", "-1", "'x'"},
    };
    {
        // Opening the store creates the table that the inserts below need. The good row is there
        // to show that its bad neighbours do not affect it.
        auto store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        store->SetInt("untouched", 42);
    }
    for (const Tamper& t : tampered) {
        // The value column is ANY in a STRICT table, which keeps the type of the literal: '12'
        // stays text instead of being converted to a number.
        RawExec(DbPath(), std::string("INSERT INTO prefs VALUES('") + t.key + "', " + t.kind + ", " + t.value + ")");
    }
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    const auto snapshot = store->Snapshot();
    for (const Tamper& t : tampered) {
        // The row exists, so HasKey is true, yet the three getters give their defaults and the
        // snapshot leaves the key out.
        EXPECT_TRUE(store->HasKey(t.key)) << t.key;
        EXPECT_EQ(store->GetInt(t.key), 0) << t.key;
        EXPECT_EQ(store->GetFloat(t.key), 0.0f) << t.key;
        EXPECT_EQ(store->GetString(t.key), "") << t.key;
        EXPECT_EQ(snapshot.count(t.key), 0u) << t.key;
    }
    EXPECT_EQ(store->GetInt("untouched"), 42);
    EXPECT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(store->LastError(), "");
}

// ---- Writes that fail ----

// A second connection on the store's file, as another program would open it.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    void Exec(const std::string& sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
    }
    // Returns the first column of the first row, or -1 when the query yields no row, so callers
    // should look for values other than -1.
    int QueryInt(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

// Counts occurrences, overlapping ones included, because the search resumes one character further
// on: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// While another program holds the write lock, writes stay pending and read back;
// the player is told once; the first write after the lock is gone stores them all.
TEST_F(SqlitePrefStoreTest, WritesBlockedByAnotherWriterArePendingUntilItLetsGo) {
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    store->SetInt("kept", 1);
    store->SetString("cleared", "x");
    {
        OtherConnection other(DbPath());
        // BEGIN IMMEDIATE takes the write lock at once, without needing a write of its own. In
        // write-ahead mode others can still read meanwhile.
        other.Exec("BEGIN IMMEDIATE");
        testing::internal::CaptureStderr();
        // Three blocked changes whose order must be kept: if the clearing were applied last,
        // "kept" and "speed" would vanish, and if it were dropped, "cleared" would come back.
        store->DeleteAll();
        store->SetInt("kept", 2);
        store->SetFloat("speed", 1.5f);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(err, "tablerally: progress cannot be saved: another program holds the store's write lock ("
                             + DbPath() + ")\n"), 1u) << err;
        // One newline in the whole output means the second and third blocked writes printed
        // nothing more.
        EXPECT_EQ(Count(err, "\n"), 1u) << err;
        EXPECT_NE(store->UnsavedError(), "");
        EXPECT_EQ(store->GetInt("kept"), 2);
        EXPECT_FALSE(store->HasKey("cleared"));
        // The snapshot has to combine the file with the pending changes. The file still holds
        // kept=1 and cleared="x", while the reader must see kept=2, speed=1.5 and nothing else.
        EXPECT_EQ(store->Snapshot(), (std::map<std::string, PrefStore::Value>{{"kept", 2}, {"speed", 1.5f}}));
        EXPECT_FALSE(store->Checkpoint());
        other.Exec("ROLLBACK");
    }
    // This write finds the lock free and carries the earlier three with it, after which no error
    // is left and the checkpoint succeeds.
    store->SetString("after", "y");
    EXPECT_EQ(store->UnsavedError(), "");
    EXPECT_TRUE(store->Checkpoint());
    store.reset();

    auto again = OpenClean(dir.Path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Snapshot(),
              (std::map<std::string, PrefStore::Value>{{"after", std::string("y")}, {"kept", 2}, {"speed", 1.5f}}));
}

// A lock held by another program never stalls the game: the write and the checkpoint at a run's
// end fail at once instead of waiting for it, and a retry between frames stores the write as
// soon as the lock is gone, with no other write to carry it.
TEST_F(SqlitePrefStoreTest, AHeldLockNeverStallsAFrameAndTheWriteLandsBetweenFrames) {
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    {
        OtherConnection other(DbPath());
        other.Exec("BEGIN IMMEDIATE");
        testing::internal::CaptureStderr();
        // A steady clock is not moved by changes to the system time, so the measured wait is real.
        const auto start = std::chrono::steady_clock::now();
        store->SetInt("coins", 5);
        EXPECT_FALSE(store->Checkpoint());
        store->RetryUnsaved();
        const auto waited = std::chrono::steady_clock::now() - start;
        testing::internal::GetCapturedStderr();
        // Half the busy timeout is the bound for the write, the checkpoint and the retry together,
        // so a single full wait in one of them would exceed it.
        EXPECT_LT(waited, std::chrono::milliseconds(SqlitePrefStore::kBusyTimeoutMs / 2)) << "a frame waited for the lock";
        EXPECT_NE(store->UnsavedError(), "");
        other.Exec("ROLLBACK");
    }
    // Sleeps past the retry interval, with 50 ms to spare, so the next RetryUnsaved is due to try
    // again and not skipped as too soon.
    std::this_thread::sleep_for(std::chrono::milliseconds(SqlitePrefStore::kRetryEveryMs + 50));
    store->RetryUnsaved();
    EXPECT_EQ(store->UnsavedError(), "");
    // Asks through a separate connection, which cannot see the store's memory. The 5 must
    // therefore have been committed to the database.
    OtherConnection reader(DbPath());
    EXPECT_EQ(reader.QueryInt("SELECT value FROM prefs WHERE key = 'coins'"), 5);
}

// Closing the store is the last retry: a lock released before then loses nothing.
TEST_F(SqlitePrefStoreTest, PendingWritesAreRetriedAtClose) {
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    // Held by pointer so that the lock can be dropped at a chosen moment, before the store closes.
    auto other = std::make_unique<OtherConnection>(DbPath());
    other->Exec("BEGIN IMMEDIATE");
    testing::internal::CaptureStderr();
    store->SetInt("late", 7);
    testing::internal::GetCapturedStderr();
    // The order of these two resets is the test: the lock goes first, so that the retry made while
    // closing the store can succeed.
    other.reset();
    store.reset();
    auto again = OpenClean(dir.Path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("late"), 7);
}

// A string over the limit is refused for good, loudly, whether SQLite refuses the value (over
// the limit) or the row (value and key together over it); it neither turns into NULL nor
// holds back the writes after it.
TEST_F(SqlitePrefStoreTest, OversizedStringIsRefusedAndTheOldValueKept) {
    const size_t limit = static_cast<size_t>(SqlitePrefStore::kMaxValueBytes);
    // limit + 1 is too large as a value. limit fits as a value, but with the four-byte key "save"
    // the row goes over.
    for (const size_t size : {limit + 1, limit}) {
        SCOPED_TRACE(size);
        // A directory for each pass, so the second size does not start from rows the first one
        // left.
        TempDir fresh;
        {
            auto store = OpenClean(fresh.Path());
            ASSERT_TRUE(store);
            store->SetString("save", "small");
            testing::internal::CaptureStderr();
            store->SetString("save", std::string(size, 'h'));
            const std::string err = testing::internal::GetCapturedStderr();
            // Only the start is fixed, since the rest is the reason, which may differ between the
            // two sizes.
            EXPECT_EQ(err.rfind("tablerally: progress cannot be saved: 'save': ", 0), 0u) << err;
            EXPECT_EQ(Count(err, "\n"), 1u) << err;
            EXPECT_NE(store->UnsavedError(), "");
            EXPECT_EQ(store->GetString("save"), "small");
            store->SetInt("next", 1);
            // Half the limit is large but allowed, so it shows that later writes still go through
            // after a refusal.
            store->SetString("large", std::string(limit / 2, 'l'));
            // The checkpoint still reports failure although the later writes are stored, because
            // the refused value remains unsaved. The error ends with this store: the reopened one
            // below starts without it.
            EXPECT_FALSE(store->Checkpoint());
        }
        auto store = OpenClean(fresh.Path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Find("save"), std::optional<PrefStore::Value>(std::string("small")));
        EXPECT_EQ(store->GetInt("next"), 1);
        EXPECT_EQ(store->GetString("large").size(), limit / 2);
        EXPECT_EQ(store->UnsavedError(), "");
    }
}

// A runaway key is named by its first 64 bytes and its size, never echoed whole.
TEST_F(SqlitePrefStoreTest, AMessageNamesAHugeKeyByItsStart) {
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    const std::string key = "\xC3\xA9" + std::string(20 << 20, 'k');  // a character across the cut stays whole
    testing::internal::CaptureStderr();
    store->SetInt(key, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // The two-byte character and 62 letters make up the 64 bytes shown. The size in brackets is
    // that of the whole key: 20 * 1048576 + 2 = 20971522.
    EXPECT_EQ(err.rfind("tablerally: progress cannot be saved: '\xC3\xA9" + std::string(62, 'k') + "... (" +
                            std::to_string(key.size()) + " bytes)': ",
                        0),
              0u)
        << err.substr(0, 300);
    // Bounds the whole message, so the key cannot slip in again through the reason that follows
    // it.
    EXPECT_LT(err.size(), 400u);
}

// A typed read of a row of another type names the key once, however often it is read.
TEST_F(SqlitePrefStoreTest, WrongTypedReadsNameTheKeyOnce) {
    {
        auto store = OpenClean(dir.Path());
        ASSERT_TRUE(store);
        // A proper string row, which is wrong only for the int and float getters. The "xp" row
        // inserted later is marked as an int but holds text, which gives the other wording of the
        // message.
        store->SetString("coins", "12");
        store->SetInt("level", 3);
    }
    RawExec(DbPath(), "INSERT INTO prefs VALUES('xp', 1, 'lots')");
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    testing::internal::CaptureStderr();
    // Three rounds over the same keys. Reads of the right type, reads of an absent key and Find
    // must stay silent.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store->GetInt("coins"), 0);
        EXPECT_EQ(store->GetFloat("coins"), 0.0f);
        EXPECT_EQ(store->GetInt("xp"), 0);
        EXPECT_EQ(store->GetInt("level"), 3);
        EXPECT_EQ(store->GetInt("absent"), 0);
        EXPECT_EQ(store->Find("level"), std::optional<PrefStore::Value>(3));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // The exact text is compared, so an extra line fails too. "coins" is named for the int read
    // that came first, and the float read after it adds nothing.
    EXPECT_EQ(err, "tablerally: 'coins' in " + DbPath() + " holds a string, not an int; it reads as the default\n"
                   "tablerally: 'xp' in " + DbPath() + " holds a value this game does not write, not an int;"
                   " it reads as the default\n");
}

// Size in bytes, or -1 if the file cannot be examined, which keeps a missing file apart from an
// empty one.
off_t FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The log is folded into the file on Checkpoint() and emptied, but for the one frame that
// restarts it (so that the next write does not sync a new header); without a checkpoint it
// still stops growing at the backstop.
TEST_F(SqlitePrefStoreTest, CheckpointEmptiesTheLogAndTheBackstopBoundsIt) {
    // A frame in SQLite's write-ahead log is a 24-byte header followed by one page, here 4096
    // bytes, so 4120 in total. The log file itself begins with a 32-byte header.
    const off_t frame = 4096 + 24;
    auto store = OpenClean(dir.Path());
    ASSERT_TRUE(store);
    // 200 writes over 60 keys: the log grows with the number of writes, not with the amount of
    // data, so at least 200 frames are expected.
    for (int i = 0; i < 200; ++i) store->SetInt("k" + std::to_string(i % 60), i);
    EXPECT_GE(store->LogFrames(), 200);
    EXPECT_GT(FileSize(DbPath() + "-wal"), 32 + frame);
    EXPECT_TRUE(store->Checkpoint());
    EXPECT_EQ(store->LogFrames(), 1);
    // Header plus a single frame is 32 + 4120 = 4152 bytes, which shows that the file was really
    // cut down and not merely marked as reusable.
    EXPECT_EQ(FileSize(DbPath() + "-wal"), 32 + frame);
    store->SetInt("k0", -1);
    EXPECT_EQ(store->LogFrames(), 2);

    int most = 0;
    // Writes three times as many values as the backstop allows frames, with no explicit
    // checkpoint, so the store has to fold the log by itself along the way. The peak is recorded
    // after each write.
    for (int i = 0; i < 3 * SqlitePrefStore::kLogBackstopFrames; ++i) {
        store->SetInt("k" + std::to_string(i % 60), i);
        most = std::max(most, store->LogFrames());
    }
    // The allowance of 8 frames leaves room for a write that adds several frames before the log is
    // folded.
    EXPECT_LE(most, SqlitePrefStore::kLogBackstopFrames + 8);
    EXPECT_LE(FileSize(DbPath() + "-wal"), 32 + frame * (SqlitePrefStore::kLogBackstopFrames + 8));
    store.reset();
    auto again = OpenClean(dir.Path());
    ASSERT_TRUE(again);
    // Relies on kLogBackstopFrames being a multiple of 20, so that three times it is a multiple of
    // 60 and the last write lands on "k59". With 1000, for example, the last i is 2999, and 2999 %
    // 60 is 59.
    EXPECT_EQ(again->GetInt("k59"), 3 * SqlitePrefStore::kLogBackstopFrames - 1);
}

// Fills the file system under dir, in a file that can be deleted to free the space again.
void FillDisk(const std::string& ballast) {
    const int fd = open(ballast.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(4096, 'b');
    // Whole blocks first for speed, then single bytes to use up whatever a block no longer fits
    // into. A short or failed write ends each round.
    for (size_t chunk : {block.size(), size_t{1}}) {
        while (write(fd, block.data(), chunk) == static_cast<ssize_t>(chunk)) {}
    }
    close(fd);
}

// On a small file system of its own (a child process, so the mount goes with it): a write to a
// full disk says so, stays pending, and lands once there is room again.
int WriteToAFullDisk(const std::string& dir) {
    // The order matters: first a mount namespace of its own, then making the mounts private so
    // that nothing spreads back to the parent, and only then the one-megabyte file system over
    // dir.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0) {
        return std::fprintf(stderr, "cannot mount a small file system: %s\n", std::strerror(errno)), 2;
    }
    OpenedStore opened = OpenDurableStore(dir + "/data");
    if (!opened.store) return std::fprintf(stderr, "open: %s\n", opened.error.c_str()), 1;
    SqlitePrefStore& store = *opened.store;
    store.SetInt("coins", 1);
    FillDisk(dir + "/ballast");
    // Rows that need room of their own: folding the log into the file cannot make it.
    for (int i = 2; i < 1000 && store.UnsavedError().empty(); ++i) {
        store.SetString("filler." + std::to_string(i), std::string(2000, 'f'));
        // Still runs in the round whose filler failed. If filler.200 is the first to fail, "coins"
        // becomes 200 as a pending write, and 200 is the value expected from here on.
        store.SetInt("coins", i);
    }
    std::fprintf(stderr, "unsaved: %s\n", store.UnsavedError().c_str());
    // Read while the disk is full. A value below 2 would mean that the read went back to the file
    // and missed the later writes.
    const int wanted = store.GetInt("coins");
    if (wanted < 2) return std::fprintf(stderr, "reads lost the pending write\n"), 1;
    // FillDisk has closed its descriptor, so removing the name frees the space at once.
    unlink((dir + "/ballast").c_str());
    if (!store.Checkpoint()) return std::fprintf(stderr, "retry failed: %s\n", store.UnsavedError().c_str()), 1;
    // Closes the store before reopening, both to release the directory and to make the second read
    // come from disk.
    opened.store.reset();
    OpenedStore again = OpenDurableStore(dir + "/data");
    if (!again.store || again.store->GetInt("coins") != wanted) return std::fprintf(stderr, "write lost\n"), 1;
    return 0;
}

TEST(StoreFullDisk, WriteWaitsForRoomAndNamesTheCause) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    TempDir dir;
    // EXPECT_EXIT runs the statement in a child process. _Exit ends it without exit handlers or
    // static destructors. The pattern first wants the message printed at the failing write, then,
    // any number of lines later, the same cause from UnsavedError.
    EXPECT_EXIT(std::_Exit(WriteToAFullDisk(dir.Path())), testing::ExitedWithCode(0),
                "progress cannot be saved: the disk is full \\([^)]*/data/prefs.db\\)\n(.|\n)*"
                "unsaved: tablerally: progress cannot be saved: the disk is full");
}

// ---- Damaged or foreign files ----

std::string ValidStoreBytes(const std::string& dir) {
    auto store = OpenClean(dir);
    for (int i = 0; i < 60; ++i) store->SetString("key." + std::to_string(i), std::string(50, 'a' + i % 26));
    store.reset();  // the last close folds the log into the file
    return ReadBytes(dir + "/prefs.db");
}

// Works on its own copy and stops at the end of the data: for 10 bytes, from 8 and count 5 change
// only bytes 8 and 9.
std::string Overwritten(std::string bytes, size_t from, size_t count, char with) {
    for (size_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] = with;
    return bytes;
}

// Runs the SQL on a new database in the scratch directory and returns its bytes. The file is
// removed afterwards, so the same name can be used again.
std::string SqliteFileWith(const std::string& dir, const std::string& sql) {
    const std::string path = dir + "/made.db";
    RawExec(path, sql);
    const std::string bytes = ReadBytes(path);
    std::filesystem::remove(path);
    return bytes;
}

// One way in which the file in the store's place can be unusable.
struct DamageCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Produces the bytes of the file. A plain function pointer is enough because the lambdas
    // capture nothing; whatever they need to build goes into scratchDir.
    std::string (*make)(const std::string& scratchDir);
    // Text that the warning must contain, naming the reason for the rejection.
    const char* detail;
};

// Ordered from plain junk to subtle damage. The explicit length 16 keeps the NUL that ends
// SQLite's file signature. Offset 4096 + 8 lies just inside the second page, so the first page
// with the schema stays readable and the integrity check has to find the fault. Cutting at 5000
// bytes ends the file partway through that second page.
const DamageCase kDamageCases[] = {
    {"text", [](const std::string&) { return std::string(3000, 'z'); }, "is not an SQLite database"},
    {"sqlite_header_then_junk",
     [](const std::string&) { return std::string("SQLite format 3\0", 16) + std::string(4000, '\x7f'); },
     "is not an SQLite database"},
    {"another_program",
     [](const std::string& d) { return SqliteFileWith(d, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     "is a database of another program"},
    {"prefs_table_of_another_program",
     [](const std::string& d) { return SqliteFileWith(d, "CREATE TABLE prefs(key TEXT, value TEXT)"); },
     "is a database of another program"},
    {"our_id_wrong_columns",
     [](const std::string& d) {
         // The id and version are those the store expects, but the table lacks the kind column, so
         // only a look at the layout can reject it.
         return SqliteFileWith(d, "PRAGMA application_id=1414687865; PRAGMA user_version=1;"
                                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)");
     },
     "does not have the layout of a prefs store"},
    {"our_id_not_strict",
     [](const std::string& d) {
         // The columns match in name and type; what is absent is STRICT, without which SQLite
         // would convert or accept values of other types.
         return SqliteFileWith(d, "PRAGMA application_id=1414687865; PRAGMA user_version=1;"
                                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                                  " value ANY) WITHOUT ROWID");
     },
     "does not have the layout of a prefs store"},
    {"our_id_no_version",
     [](const std::string& d) {
         // The table is right here, but user_version is not set and stays at SQLite's default of
         // 0.
         return SqliteFileWith(d, "PRAGMA application_id=1414687865; CREATE TABLE prefs(key TEXT PRIMARY KEY"
                                  " NOT NULL, kind INTEGER NOT NULL, value ANY) STRICT, WITHOUT ROWID");
     },
     "does not have the layout of a prefs store"},
    {"table_page_overwritten",
     [](const std::string& d) { return Overwritten(ValidStoreBytes(d), 4096 + 8, 600, '\x55'); },
     "fails its integrity check (On tree page 2"},
    {"truncated", [](const std::string& d) { return ValidStoreBytes(d).substr(0, 5000); },
     "fails its integrity check"},
};

// GoogleTest finds this overload through the type's namespace and prints the case by name instead
// of dumping the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// Two directories: files are made in scratch, so that dir holds nothing but what the test puts
// there before the store is opened.
class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {
protected:
    TempDir dir;
    TempDir scratch;
};

// "... moved it to PATH and started a fresh store" -> PATH
std::string MovedPathIn(const std::string& warning) {
    // Both phrases must match the warning's wording exactly. If either is missing the result is an
    // empty string, which callers treat as a failure.
    const std::string lead = "; moved it to ";
    const std::string tail = " and started a fresh store";
    const size_t from = warning.find(lead);
    if (from == std::string::npos || warning.size() < tail.size() ||
        warning.compare(warning.size() - tail.size(), tail.size(), tail) != 0) {
        return "";
    }
    const size_t start = from + lead.size();
    // What lies between the phrases. In "db bad; moved it to /x and started a fresh store" the
    // lead is at 6 and is 14 long, so the path starts at 20; 48 - 26 - 20 leaves 2 characters,
    // "/x".
    return warning.substr(start, warning.size() - tail.size() - start);
}

TEST_P(DamagedStoreTest, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    const std::string original = GetParam().make(scratch.Path());
    ASSERT_FALSE(original.empty());
    const std::string db = dir.File("prefs.db");
    WriteBytes(db, original);

    OpenedStore opened = OpenDurableStore(dir.Path());
    ASSERT_EQ(opened.error, "");
    ASSERT_TRUE(opened.store);
    ASSERT_EQ(opened.warnings.size(), 1u);
    const std::string& warning = opened.warnings[0];
    EXPECT_EQ(warning.rfind("tablerally: " + db + " ", 0), 0u) << warning;
    EXPECT_NE(warning.find(GetParam().detail), std::string::npos) << warning;
    // The reason can include text from SQLite's integrity check, yet the warning has to stay on a
    // single line.
    EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;

    const std::string moved = MovedPathIn(warning);
    EXPECT_EQ(moved.rfind(db + ".damaged-", 0), 0u) << warning;
    EXPECT_EQ(ReadBytes(moved), original);

    EXPECT_TRUE(opened.store->Snapshot().empty());
    opened.store->SetInt("fresh", 1);
    opened.store.reset();
    // OpenClean also expects no warning, so the fresh store must itself pass the checks that
    // rejected the old file.
    auto again = OpenClean(dir.Path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("fresh"), 1);
    // Compared a second time, after the new store was written, closed and reopened, to show that
    // none of this touched the file set aside.
    EXPECT_EQ(ReadBytes(moved), original);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedStoreSiblings, LogFilesMoveWithTheirDatabase) {
    TempDir dir;
    const std::string db = dir.File("prefs.db");
    const std::string wal(5000, 'w');
    WriteBytes(db, std::string(3000, 'z'));
    // SQLite finds the log and the index by the database's name plus a suffix. They must move
    // together with it, or the fresh database would be paired with a log that belongs to the old
    // one.
    WriteBytes(db + "-wal", wal);
    WriteBytes(db + "-shm", std::string(3000, 's'));

    OpenedStore opened = OpenDurableStore(dir.Path());
    ASSERT_TRUE(opened.store) << opened.error;
    ASSERT_EQ(opened.warnings.size(), 1u);
    const std::string moved = MovedPathIn(opened.warnings[0]);
    ASSERT_FALSE(moved.empty()) << opened.warnings[0];
    EXPECT_EQ(ReadBytes(moved + "-wal"), wal);
    // The shared-memory index is rebuilt from the log by any reader, so only its move counts.
    EXPECT_TRUE(std::filesystem::exists(moved + "-shm"));
    // The fresh store may have a log of its own under this name by now, so the test asks for
    // different content, not for the file's absence.
    EXPECT_NE(ReadBytes(db + "-wal"), wal);
}

// SQLite would delete the log of an empty file; it may be all that is left of the prefs.
TEST(DamagedStoreSiblings, LogBesideAnEmptyFileIsKept) {
    // Covers a main file of zero bytes and one that does not exist. Both are expected to give the
    // same warning and to keep the log's bytes under the new name.
    for (const bool mainFileExists : {true, false}) {
        TempDir dir;
        const std::string db = dir.File("prefs.db");
        const std::string wal(5000, 'w');
        if (mainFileExists) WriteBytes(db, "");
        WriteBytes(db + "-wal", wal);

        OpenedStore opened = OpenDurableStore(dir.Path());
        ASSERT_TRUE(opened.store) << opened.error;
        ASSERT_EQ(opened.warnings.size(), 1u) << mainFileExists;
        EXPECT_NE(opened.warnings[0].find("is empty but has a write-ahead log beside it"), std::string::npos);
        const std::string moved = MovedPathIn(opened.warnings[0]);
        ASSERT_FALSE(moved.empty()) << opened.warnings[0];
        EXPECT_EQ(ReadBytes(moved + "-wal"), wal);
    }
}

TEST(DamagedStoreSiblings, ASecondDamagedFileNeverReplacesTheFirst) {
    TempDir dir;
    const std::string db = dir.File("prefs.db");
    std::vector<std::string> moved;
    for (const char fill : {'1', '2', '3'}) {
        // The store opened in the previous round was closed at the end of the loop body, so its
        // file can be replaced with new junk here.
        WriteBytes(db, std::string(2000, fill));
        OpenedStore opened = OpenDurableStore(dir.Path());
        ASSERT_TRUE(opened.store) << opened.error;
        ASSERT_EQ(opened.warnings.size(), 1u);
        moved.push_back(MovedPathIn(opened.warnings[0]));
    }
    // Checked after the three moves are done, with different content in each file, so a later move
    // that reused an earlier name would be noticed.
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(ReadBytes(moved[i]), std::string(2000, static_cast<char>('1' + i))) << moved[i];
    }
}

// ---- Files the store must not touch ----

TEST(StoreOpenErrors, DirectoryInPlaceOfTheStoreIsAnError) {
    TempDir dir;
    const std::string db = dir.File("prefs.db");
    ASSERT_EQ(mkdir(db.c_str(), 0700), 0);
    // Unlike a damaged file, a directory is not moved aside: the open fails, no store is returned
    // and the directory remains.
    const OpenedStore opened = OpenDurableStore(dir.Path());
    EXPECT_FALSE(opened.store);
    EXPECT_EQ(opened.error, "tablerally: " + db + " is a directory, not a prefs store");
    EXPECT_TRUE(std::filesystem::is_directory(db));
}

TEST(StoreOpenErrors, DataDirThatIsAFileIsAnError) {
    TempDir dir;
    const std::string notDir = dir.File("data");
    WriteBytes(notDir, "x");
    // The path asked for lies below the file. The error must name the file that is in the way, not
    // the deeper path.
    const OpenedStore opened = OpenDurableStore(notDir + "/deeper");
    EXPECT_FALSE(opened.store);
    EXPECT_EQ(opened.error, "tablerally: " + notDir + " exists and is not a directory");
    EXPECT_EQ(ReadBytes(notDir), "x");
}

TEST(StoreOpenErrors, UnreadableStoreIsAnError) {
    if (geteuid() == 0) GTEST_SKIP() << "root can read any file";
    TempDir dir;
    const std::string db = dir.File("prefs.db");
    WriteBytes(db, "secret");
    // With no permission bits left, the content cannot be examined, so it must be reported as an
    // error and not treated as damage and moved.
    ASSERT_EQ(chmod(db.c_str(), 0), 0);
    const OpenedStore opened = OpenDurableStore(dir.Path());
    EXPECT_FALSE(opened.store);
    EXPECT_NE(opened.error.find("cannot read and write " + db), std::string::npos) << opened.error;
    // Gives access back so that the test itself can read the file and compare it.
    chmod(db.c_str(), 0600);
    EXPECT_EQ(ReadBytes(db), "secret");
}

TEST(StoreOpenErrors, StoreOfANewerVersionIsLeftAlone) {
    TempDir dir;
    { auto store = OpenClean(dir.Path()); }
    const std::string db = dir.File("prefs.db");
    // Raises the version above the 1 used by the current layout. RawExec closes its connection, so
    // the change is in the main file before its bytes are read.
    RawExec(db, "PRAGMA user_version=2");
    const std::string before = ReadBytes(db);
    const OpenedStore opened = OpenDurableStore(dir.Path());
    EXPECT_FALSE(opened.store);
    EXPECT_NE(opened.error.find("newer version"), std::string::npos) << opened.error;
    EXPECT_EQ(ReadBytes(db), before);
}

// The files beside the store, for checking what an open left behind.
std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A failed open leaves the dir as it found it: no log or index of SQLite's beside the file.
TEST(StoreOpenErrors, FailedOpenLeavesNoFilesBehind) {
    TempDir dir;
    { auto store = OpenClean(dir.Path()); }
    const std::string db = dir.File("prefs.db");
    RawExec(db, "PRAGMA user_version=2");
    const std::set<std::string> before = FilesIn(dir.Path());
    // Pins the starting state. If the setup had left a log behind, one left by the failed open
    // would go unnoticed in the comparison.
    ASSERT_EQ(before, (std::set<std::string>{"lock", "prefs.db"}));
    const OpenedStore opened = OpenDurableStore(dir.Path());
    EXPECT_FALSE(opened.store);
    EXPECT_EQ(FilesIn(dir.Path()), before);
}

// Root passes every permission check, so the body runs as an ordinary user in a child process;
// it reports through its exit code and stderr.
void AsOrdinaryUser(const std::string& dir, int (*body)(const std::string& dir)) {
    if (geteuid() == 0) {
        const uid_t nobody = 65534;
        // The directory is handed over while the process is still root, and the group is changed
        // before the user, because after setuid there is no right left to do either.
        if (chown(dir.c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
            std::fprintf(stderr, "cannot become an ordinary user\n");
            std::_Exit(2);
        }
    }
    std::_Exit(body(dir));
}

// Opens a store that was fine last time in a dir that has since become read-only.
int OpenInReadOnlyDir(const std::string& parent) {
    const std::string dir = parent + "/data";
    {
        OpenedStore first = OpenDurableStore(dir);
        if (!first.store) return std::fprintf(stderr, "first open: %s\n", first.error.c_str()), 1;
        first.store->SetInt("kept", 5);
    }
    const std::set<std::string> before = FilesIn(dir);
    // Read and search but no write: existing files can still be opened, but no new file, such as a
    // log, can be created beside them.
    chmod(dir.c_str(), 0500);
    const OpenedStore opened = OpenDurableStore(dir);
    // The parent process matches this line against its pattern; the exit code covers the remaining
    // checks.
    std::fprintf(stderr, "error: %s\n", opened.error.c_str());
    if (opened.store) return 1;
    if (FilesIn(dir) != before) return std::fprintf(stderr, "files changed\n"), 1;
    // Write permission is needed again for the last open, which shows that the value outlived the
    // refusal.
    chmod(dir.c_str(), 0700);
    OpenedStore again = OpenDurableStore(dir);
    if (!again.store || again.store->GetInt("kept") != 5) return std::fprintf(stderr, "value lost\n"), 1;
    return 0;
}

TEST(StoreOpenErrors, ReadOnlyDirIsNamedAsSuch) {
    TempDir dir;
    EXPECT_EXIT(AsOrdinaryUser(dir.Path(), OpenInReadOnlyDir), testing::ExitedWithCode(0),
                "error: tablerally: cannot write in [^ ]*/data: Permission denied\n");
}

// ---- One game per data directory ----

TEST(StoreLock, SecondOpenerOfTheSameDirIsRefused) {
    TempDir dir;
    auto first = OpenClean(dir.Path());
    ASSERT_TRUE(first);
    // The first store is still open here, and the refusal must hold even between two openers in
    // one process.
    const OpenedStore second = OpenDurableStore(dir.Path());
    EXPECT_FALSE(second.store);
    EXPECT_EQ(second.error, "tablerally: another game is already running on " + dir.Path());

    // The refused attempt must not have disturbed the first store, which goes on writing and later
    // hands the directory over normally.
    first->SetInt("still", 1);
    EXPECT_EQ(first->GetInt("still"), 1);
    first.reset();
    auto third = OpenClean(dir.Path());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetInt("still"), 1);
}

// The lock file is only a door: with it deleted, the store file's own lock still keeps a
// second game out, and the first one's writes are all there afterwards.
TEST(StoreLock, ADeletedLockFileLetsNoSecondGameIn) {
    TempDir dir;
    auto first = OpenClean(dir.Path());
    ASSERT_TRUE(first);
    first->SetInt("coins", 10);
    // A lock on a deleted file does not exclude one on a new file of the same name, so the second
    // opener can get through this door and has to be stopped at the database.
    ASSERT_TRUE(std::filesystem::remove(dir.Path() + "/lock"));
    {
        // Both openers share one process, where closing a descriptor drops the process's POSIX
        // locks on that file, including those taken through another descriptor. The write of 20
        // below tests that the first store kept its own.
        const OpenedStore second = OpenDurableStore(dir.Path());
        EXPECT_FALSE(second.store);
        EXPECT_EQ(second.error, "tablerally: another game is already running on " + dir.Path());
    }
    first->SetInt("coins", 20);  // the refused opener dropped none of the first one's locks
    EXPECT_EQ(first->UnsavedError(), "");
    first.reset();
    auto again = OpenClean(dir.Path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("coins"), 20);
}

TEST(StoreLock, DifferentDirsDoNotConflict) {
    TempDir a;
    TempDir b;
    // Both stores are open at the same time, so the lock must belong to the directory and not to
    // the process or the user.
    auto first = OpenClean(a.Path());
    auto second = OpenClean(b.Path());
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST(StoreLock, LockFileThatIsADirectoryIsAnError) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("lock").c_str(), 0700), 0);
    const OpenedStore opened = OpenDurableStore(dir.Path());
    EXPECT_FALSE(opened.store);
    // Only the beginning is compared, as the text after the colon is the system's reason.
    EXPECT_EQ(opened.error.rfind("tablerally: cannot open lock file " + dir.File("lock") + ": ", 0), 0u)
        << opened.error;
}

// ---- Data directory ----

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied, since the pointer from getenv may become invalid once the variable
        // is changed.
        if (const char* v = std::getenv(name)) saved_ = v;
    }
    ~EnvGuard() { Set(saved_ ? saved_->c_str() : nullptr); }
    // Null removes the variable, while an empty string sets it to empty; the table of cases below
    // uses both.
    void Set(const char* value) const {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard. The string literals used here
    // do.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DataDir, DefaultFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* path;  // "" when an error is expected
    };
    // Trailing slashes are dropped, and the root alone gives a path directly below it. An XDG
    // value that is unset, empty or relative is passed over in favour of HOME, and a HOME that is
    // unset or relative leaves an error.
    const Case cases[] = {
        {"/xdg/data", "/home/player", "/xdg/data/tablerally"},
        {"/xdg/data//", "/home/player", "/xdg/data/tablerally"},
        {"/", "/home/player", "/tablerally"},
        {nullptr, "/home/player", "/home/player/.local/share/tablerally"},
        {"", "/home/player/", "/home/player/.local/share/tablerally"},
        {"relative/data", "/home/player", "/home/player/.local/share/tablerally"},
        {nullptr, nullptr, ""},
        {"relative/data", "relative/home", ""},
    };
    const EnvGuard xdg("XDG_DATA_HOME");
    const EnvGuard home("HOME");
    for (const Case& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        const host::DataDirResult result = host::DefaultDataDir();
        const std::string label = std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)");
        EXPECT_EQ(result.path, c.path) << label;
        // Exactly one of path and error is filled: where the expected path is empty, error.empty()
        // must be false, and the other way round.
        EXPECT_EQ(result.error.empty(), c.path[0] != '\0') << label << ": " << result.error;
    }
}

TEST(DataDir, MissingParentsAreCreatedOwnerOnly) {
    TempDir dir;
    const std::string deep = dir.File("a/b/c");
    // With this mask a plain mkdir gives mode 0000, and an ordinary user could not create "a/b"
    // inside "a". The function has to set each directory's mode itself.
    const mode_t oldMask = umask(0777);  // even a hostile umask leaves the owner in
    const std::string error = host::MakeDataDir(deep);
    // The mask belongs to the whole process, so it is restored before the first assertion that
    // could leave the test.
    umask(oldMask);
    ASSERT_EQ(error, "");
    for (const char* sub : {"a", "a/b", "a/b/c"}) EXPECT_EQ(ModeOf(dir.File(sub)), 0700u) << sub;
    // A directory that already exists is a success, not an error.
    EXPECT_EQ(host::MakeDataDir(deep), "");
}

TEST(DataDir, OpenCreatesTheDataDirItself) {
    TempDir dir;
    const std::string data = dir.File("share/tablerally");
    auto store = OpenClean(data);
    ASSERT_TRUE(store);
    store->SetInt("written", 1);
    EXPECT_EQ(ModeOf(data), 0700u);
    // Checked while the store is open and has written, since the log is removed when the last
    // connection closes.
    for (const char* file : {"/prefs.db", "/prefs.db-wal", "/lock"}) EXPECT_EQ(ModeOf(data + file), 0600u) << file;
}

}  // namespace
