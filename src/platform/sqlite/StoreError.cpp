/*
 * Turns the result code of a failed SQLite call into a short phrase for the player. The operating
 * system's error is consulted first, then SQLite's primary code, and SQLite's own message is the
 * fallback.
 */
#include "platform/sqlite/StoreError.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace host {

std::string DescribeFailure(sqlite3* db, int rc) {
    // Extended codes keep the primary one in the low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR.
    const int primary = rc & 0xff;
    // The system error is only about this failure when SQLite's own code says it came from the OS.
    const bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                            primary == SQLITE_FULL;
    const int system = fromSystem ? sqlite3_system_errno(db) : 0;
    // A used-up quota counts as a full disk, even when SQLite reports it as an I/O error.
    if (primary == SQLITE_FULL || system == ENOSPC || system == EDQUOT) return "the disk is full";
    if (system == EROFS) return "the file system is read-only";
    if (system == EACCES || system == EPERM) return std::string("permission denied (") + sqlite3_errmsg(db) + ")";
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program holds the store's write lock";
        case SQLITE_READONLY: return std::string("the store is read-only (") + sqlite3_errmsg(db) + ")";
        case SQLITE_TOOBIG: return "the value is longer than the store allows";
        default: break;
    }
    std::string detail = sqlite3_errmsg(db);
    if (system != 0) detail += std::string(": ") + std::strerror(system);
    return detail;
}

}  // namespace host
