/*
 * Keeps a second game off a data directory with flocks that last as long as their descriptors stay
 * open. LockDataDir comes first and returns the owning object; LockStoreFile then adds the store's
 * own file to it. Neither waits for a held lock.
 */
#include "platform/sqlite/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace host {

StoreLock::~StoreLock() {
    // Closing the last descriptor releases the flock.
    if (storeFd_ >= 0) close(storeFd_);
    // The directory lock goes last, so the next game to get it finds the store file already
    // released.
    if (fd_ >= 0) close(fd_);
}

// The source is left with -1 in both fields, so its destructor closes nothing.
StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), storeFd_(std::exchange(other.storeFd_, -1)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        if (storeFd_ >= 0) close(storeFd_);
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        storeFd_ = std::exchange(other.storeFd_, -1);
    }
    return *this;
}

std::string StoreLock::LockStoreFile(const std::string& path, const std::string& dir) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "tablerally: cannot open " + path + " to lock it: " + std::strerror(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) return "tablerally: another game is already running on " + dir;
        return "tablerally: cannot lock " + path + ": " + std::strerror(err);
    }
    if (storeFd_ >= 0) close(storeFd_);
    storeFd_ = fd;
    return "";
}

LockResult LockDataDir(const std::string& dir) {
    // A file left behind by a crashed game blocks nobody: the lock is the flock, which ends with
    // the process, not the file's existence.
    const std::string path = dir + "/lock";
    // CLOEXEC: a program we start must not keep the game's lock alive after we exit.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return {StoreLock(), "tablerally: cannot open lock file " + path + ": " + std::strerror(errno)};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) return {StoreLock(), "tablerally: another game is already running on " + dir};
        return {StoreLock(), "tablerally: cannot lock " + path + ": " + std::strerror(err)};
    }
    return {StoreLock(fd), ""};
}

}  // namespace host
