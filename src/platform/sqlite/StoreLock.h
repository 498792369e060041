#pragma once
#include <string>

namespace host {

struct LockResult;
// Takes DIR/lock; DIR must exist.
LockResult LockDataDir(const std::string& dir);

// An exclusive flock on DIR/lock: one game per data directory. The lock belongs to the open
// file description, so a second LockDataDir on the same dir fails even inside one process.
class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    friend LockResult LockDataDir(const std::string& dir);
    explicit StoreLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

struct LockResult {
    StoreLock lock;
    std::string error;  // one line for stderr; set when the lock is not held
};

}  // namespace host
