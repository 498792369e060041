#include "platform/sqlite/OpenStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/sqlite/DataDir.h"
#include "platform/sqlite/MoveAside.h"
#include "platform/sqlite/StoreError.h"
#include "platform/sqlite/StoreSchema.h"

namespace host {
namespace {

// What pragma_table_info and pragma_table_list say about the table kCreateTable makes.
constexpr const char* kLayoutSql =
    "SELECT (SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk, ' ')"
    " FROM pragma_table_info('prefs')) || ' strict=' ||"
    " (SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = 'prefs')";
constexpr const char* kExpectedLayout = "key:TEXT:1:1 kind:INTEGER:1:0 value:ANY:0:0 strict=1";

enum class Verdict { Ours, Empty, Damaged, Newer, Failed };

struct Inspection {
    Verdict verdict;
    std::string detail;  // completes "tablerally: PATH ..."
};

struct FirstRow {
    int rc;  // SQLITE_ROW when the query gave a row
    std::string text;
    sqlite3_int64 number;
};

FirstRow QueryFirst(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const StatementHandle statement(raw);
    if (prepared != SQLITE_OK) return {prepared, "", 0};
    const int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return {rc, "", 0};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    return {rc, text ? text : "", sqlite3_column_int64(raw, 0)};
}

Inspection FromError(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB: return {Verdict::Damaged, "is not an SQLite database"};
        case SQLITE_CORRUPT: return {Verdict::Damaged, std::string("is corrupt (") + sqlite3_errmsg(db) + ")"};
        default: return {Verdict::Failed, "cannot be opened: " + DescribeFailure(db, rc)};
    }
}

// The report is meant for a terminal; the warning it goes into must stay one line.
std::string OneLine(std::string text) {
    const std::string banner = "*** in database main ***\n";
    if (text.rfind(banner, 0) == 0) text.erase(0, banner.size());
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

Inspection CheckHealth(sqlite3* db) {
    const FirstRow check = QueryFirst(db, "PRAGMA quick_check(1)");
    if (check.rc != SQLITE_ROW) return FromError(db, check.rc);
    if (check.text != "ok") return {Verdict::Damaged, "fails its integrity check (" + OneLine(check.text) + ")"};
    return {Verdict::Ours, ""};
}

Inspection CheckOwner(sqlite3* db) {
    const FirstRow app = QueryFirst(db, "PRAGMA application_id");
    const FirstRow tables = QueryFirst(db, "SELECT count(*) FROM sqlite_schema");
    const FirstRow version = QueryFirst(db, "PRAGMA user_version");
    const FirstRow layout = QueryFirst(db, kLayoutSql);
    for (const FirstRow* row : {&app, &tables, &version, &layout}) {
        if (row->rc != SQLITE_ROW) return FromError(db, row->rc);
    }
    if (app.number != store::kApplicationId) {
        if (app.number == 0 && tables.number == 0) return {Verdict::Empty, ""};
        return {Verdict::Damaged, "is a database of another program"};
    }
    if (version.number > store::kSchemaVersion) {
        return {Verdict::Newer, "was written by a newer version of the game (store version " +
                                    std::to_string(version.number) + "); leaving it alone"};
    }
    if (version.number != store::kSchemaVersion || layout.text != kExpectedLayout) {
        return {Verdict::Damaged, "does not have the layout of a prefs store"};
    }
    return {Verdict::Ours, ""};
}

Inspection Inspect(sqlite3* db) {
    const Inspection health = CheckHealth(db);
    return health.verdict == Verdict::Ours ? CheckOwner(db) : health;
}

// A directory or an unreadable file is the user's to sort out: never moved, never opened.
std::string CheckStoreFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return "";
        return "tablerally: cannot reach " + path + ": " + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) return "tablerally: " + path + " is a directory, not a prefs store";
    if (!S_ISREG(st.st_mode)) return "tablerally: " + path + " is not a regular file";
    if (access(path.c_str(), R_OK | W_OK) != 0) {
        return "tablerally: cannot read and write " + path + ": " + std::strerror(errno);
    }
    return "";
}

// Made here, not by SQLite, so that it is owner-only; SQLite gives its logs the same mode.
// Safe to close: we hold the dir's lock, so no connection of ours has the file open and this
// close cannot drop SQLite's POSIX locks.
std::string CreateOwnerOnly(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return "tablerally: cannot create " + path + ": " + std::strerror(errno);
    close(fd);
    return "";
}

off_t SizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// SQLite deletes the log of an empty database file, and that log may hold every write
// since the last checkpoint: such a pair is moved aside before SQLite sees it.
Inspection CheckForOrphanLog(const std::string& path) {
    if (SizeOf(path) == 0 && SizeOf(path + "-wal") > 0) {
        return {Verdict::Damaged, "is empty but has a write-ahead log beside it"};
    }
    return {Verdict::Ours, ""};
}

uint32_t BigEndian(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// SQLite writes its file in whole pages, and its header says how many once they are folded in.
// A file shorter than that was cut (a full disk, a bad copy): SQLite reads the missing bytes as
// zeros and passes its checks, and a row on the last page may now read as another key.
// Returns the size the file should have, or 0 when it is whole or too short to tell.
off_t WholeSize(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char header[100];
    const bool complete = pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    close(fd);
    if (!complete || std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    const uint32_t field = BigEndian(header + 16, 2);
    const off_t pageSize = field == 1 ? 65536 : field;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return 0;
    // Pages past the end may still wait in a log that a killed checkpoint left behind.
    const bool countValid = BigEndian(header + 24, 4) == BigEndian(header + 92, 4) && SizeOf(path + "-wal") == 0;
    const off_t pages = countValid ? static_cast<off_t>(BigEndian(header + 28, 4)) : 0;
    const off_t size = SizeOf(path);
    const off_t whole = std::max(pages * pageSize, (size + pageSize - 1) / pageSize * pageSize);
    return whole > size ? whole : 0;
}

// A cut file still holds nearly every row: it stays in use, flagged, after a copy is kept and
// its tail is made whole (with the zeros SQLite read there anyway, so it is not flagged again).
std::string KeepCutFile(const std::string& path, OpenedStore& out) {
    const off_t whole = WholeSize(path);
    if (whole == 0) return "";
    const std::string damage = "is cut short (" + std::to_string(SizeOf(path)) + " of " + std::to_string(whole) +
                               " bytes), so rows may be missing";
    const MovedAside copy = CopyAside(path);
    if (!copy.error.empty()) {
        out.warnings.push_back("tablerally: " + path + " " + damage + "; no copy is kept (" + copy.error +
                               "); nothing is deleted");
        return damage;
    }
    if (truncate(path.c_str(), whole) != 0) {
        out.warnings.push_back("tablerally: " + path + " " + damage + "; kept a copy at " + copy.movedTo +
                               " but cannot make the file whole: " + std::strerror(errno));
        return damage;
    }
    out.warnings.push_back("tablerally: " + path + " " + damage + "; kept a copy at " + copy.movedTo +
                           "; nothing is deleted on its account");
    return damage;
}

// The log and its index that SQLite creates on first read, for cleaning up after a failed open.
struct Siblings {
    bool log;
    bool index;
};

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

Siblings SiblingsOf(const std::string& path) { return {Exists(path + "-wal"), Exists(path + "-shm")}; }

// Only what this open created goes, and a log only when empty: a log with frames holds writes.
void RemoveCreatedSiblings(const std::string& path, Siblings before) {
    const Siblings now = SiblingsOf(path);
    if (now.log && !before.log && SizeOf(path + "-wal") == 0) unlink((path + "-wal").c_str());
    if (now.index && !before.index) unlink((path + "-shm").c_str());
}

SqliteHandle OpenConnection(const std::string& path, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) {
        error = "tablerally: cannot open " + path + ": " + (raw ? DescribeFailure(raw, rc) : sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(raw, SqlitePrefStore::kBusyTimeoutMs);
    // Until the file is known to be ours, closing it must not checkpoint a log into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

std::string Exec(sqlite3* db, const std::string& path, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return "";
    return "tablerally: cannot set up " + path + ": " + sqlite3_errmsg(db);
}

// WAL with synchronous=NORMAL: a commit has been written to the log when it returns, so it
// sits in the kernel's page cache and survives the process being killed at any moment. A
// power cut can lose the last commits but never damages the file. FULL would add an fsync
// to every write: over ten times slower here, and phone flash is slower to sync still.
// A fresh file is laid out without syncs (there is nothing in it to protect yet, and each sync
// is milliseconds of start-up on a phone): the checkpoint that opening the store ends with syncs
// the log and the file once, before the game writes anything. Until then a power cut can only
// leave an empty or unusable file, which opens as fresh again or is moved aside.
std::string Configure(sqlite3* db, const std::string& path, bool fresh) {
    std::string error = fresh ? Exec(db, path, "PRAGMA synchronous=OFF") : "";
    if (error.empty() && QueryFirst(db, "PRAGMA journal_mode=WAL").text != "wal") {
        return "tablerally: cannot use a write-ahead log for " + path + ": " + sqlite3_errmsg(db);
    }
    if (error.empty() && fresh) {
        // One transaction: a kill halfway leaves an empty file, which opens as fresh again.
        error = Exec(db, path,
                     "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(store::kApplicationId) +
                         "; PRAGMA user_version=" + std::to_string(store::kSchemaVersion) + "; " +
                         store::kCreateTable + "; COMMIT");
    }
    if (error.empty()) error = Exec(db, path, "PRAGMA synchronous=NORMAL");
    if (error.empty()) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return error;
}

// Opens path, moving a damaged file aside once and starting over on a fresh one; a file cut
// short is kept in use, with its damage.
SqliteHandle OpenOrMoveAside(const std::string& path, OpenedStore& out, std::string& damage) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.error = CheckStoreFile(path);
        if (out.error.empty()) out.error = CreateOwnerOnly(path);
        if (!out.error.empty()) return nullptr;
        SqliteHandle db;
        const Siblings before = SiblingsOf(path);
        Inspection found = CheckForOrphanLog(path);
        if (found.verdict == Verdict::Ours) {
            db = OpenConnection(path, out.error);
            if (db) found = Inspect(db.get());
        }
        if (db && (found.verdict == Verdict::Ours || found.verdict == Verdict::Empty)) {
            // Only a cut that SQLite's checks pass: a worse one is moved aside whole, as it was.
            if (found.verdict == Verdict::Ours) damage = KeepCutFile(path, out);
            out.error = Configure(db.get(), path, found.verdict == Verdict::Empty);
            if (out.error.empty()) return db;
        } else if (db && found.verdict != Verdict::Damaged) {
            out.error = "tablerally: " + path + " " + found.detail;
        }
        if (!out.error.empty()) {
            db.reset();
            RemoveCreatedSiblings(path, before);
            return nullptr;
        }
        db.reset();
        const MovedAside moved = MoveAside(path);
        if (!moved.error.empty()) {
            out.error = moved.error;
            return nullptr;
        }
        out.warnings.push_back("tablerally: " + path + " " + found.detail + "; moved it to " + moved.movedTo +
                               " and started a fresh store");
    }
    out.error = "tablerally: " + path + " is still unusable after moving the damaged file aside";
    return nullptr;
}

}  // namespace

OpenedStore OpenDurableStore(const std::string& dir) {
    OpenedStore out;
    out.error = MakeDataDir(dir);
    if (out.error.empty()) out.error = CheckDataDirIsOurs(dir);
    if (!out.error.empty()) return out;
    // SQLite keeps its log beside the file: in a dir it cannot write, every open would fail
    // later with a vaguer message.
    if (access(dir.c_str(), W_OK) != 0) {
        out.error = "tablerally: cannot write in " + dir + ": " + std::strerror(errno);
        return out;
    }
    LockResult locked = LockDataDir(dir);
    if (!locked.lock.Held()) {
        out.error = locked.error;
        return out;
    }
    std::string damage;
    const std::string path = dir + "/" + store::kFileName;
    SqliteHandle db = OpenOrMoveAside(path, out, damage);
    if (db) out.error = locked.lock.LockStoreFile(path, dir);
    if (!out.error.empty()) return out;
    if (db) out.store = SqlitePrefStore::Adopt(std::move(db), std::move(locked.lock), out.error);
    if (out.store) out.store->SetDamage(damage);
    return out;
}

}  // namespace host
