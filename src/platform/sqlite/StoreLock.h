#pragma once
#include <string>

namespace host {

struct LockResult;
// Takes DIR/lock; DIR must exist.
LockResult LockDataDir(const std::string& dir);

// An exclusive flock on DIR/lock: one game per data directory. The lock belongs to the open
// file description, so a second LockDataDir on the same dir fails even inside one process.
// Once the store is open, LockStoreFile also takes one on the store's own file: a deleted lock
// file then lets no second game in.
class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // "" once the store file at `path` (of the data dir `dir`) is locked too, else one line for stderr.
    // Held until this lock goes, which must be after the store's connection closes: closing
    // a descriptor of the file earlier would drop SQLite's own locks on it.
    std::string LockStoreFile(const std::string& path, const std::string& dir);

private:
    friend LockResult LockDataDir(const std::string& dir);
    explicit StoreLock(int fd) : fd_(fd) {}

    int fd_ = -1;
    int storeFd_ = -1;
};

struct LockResult {
    StoreLock lock;
    std::string error;  // one line for stderr; set when the lock is not held
};

}  // namespace host
