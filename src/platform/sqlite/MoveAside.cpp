/*
 * Sets a store file and its SQLite siblings aside under a free name in the same directory, by
 * rename or by copy. Both entry points choose the name first, handle the main file, then the
 * siblings, and sync the directory last. They stop at the first failure and return its message
 * with an empty new name. The helpers report system failures through errno, so messages are built
 * before another call can change it.
 */
#include "platform/sqlite/MoveAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace host {
namespace {

// A stray log left beside a fresh file would be replayed into it, so these move too.
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

// lstat does not follow links, so a dangling symlink still counts as a taken name.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Local time to the second: 15 characters and a terminator, well within the buffer. Two calls in
// one second give the same text, which FreeName settles with a number.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The sibling names must be free as well, or an unrelated log could end up paired with the file
// placed here.
bool NameIsFree(const std::string& target) {
    if (Exists(target)) return false;
    for (const char* suffix : kSiblings) {
        if (Exists(target + suffix)) return false;
    }
    return true;
}

std::string FreeName(const std::string& path) {
    const std::string base = path + ".damaged-" + TimeStamp();
    std::string target = base;
    for (int n = 2; !NameIsFree(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

// Fails rather than replace an existing file, on file systems that can tell.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the
    // call. Any other error is a real failure and is not retried with a plain rename.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (Exists(to)) {
        // lstat left ENOENT or nothing useful here; RenameError needs a cause to print.
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// "prefs.db" gives ".", "/prefs.db" gives "/", and "/data/prefs.db" gives "/data".
std::string DirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The renames must be on disk before a fresh file takes the old name.
void SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// O_EXCL: a copy never replaces a file, even one that appeared since the name was chosen.
std::string CopyFile(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return "tablerally: cannot read " + from + " to copy it: " + std::strerror(errno);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const std::string error = "tablerally: cannot create " + to + ": " + std::strerror(errno);
        close(in);
        return error;
    }
    std::string error;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "tablerally: cannot read " + from + " to copy it: " + std::strerror(errno);
            break;
        }
        // A write may take less than asked: if 40000 of 65536 bytes go out, the next pass writes
        // the remaining 25536 from offset 40000. EINTR leaves done unchanged and tries again.
        for (ssize_t done = 0; done < got && error.empty();) {
            const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) error = "tablerally: cannot write " + to + ": " + std::strerror(errno);
            if (put > 0) done += put;
        }
        if (!error.empty()) break;
    }
    // Delayed write errors can surface only here, so the copy counts as made only after the sync
    // succeeds.
    if (error.empty() && fsync(out) != 0) error = "tablerally: cannot write " + to + ": " + std::strerror(errno);
    close(out);
    close(in);
    return error;
}

std::string RenameError(const std::string& from, const std::string& to) {
    return "tablerally: cannot move " + from + " aside to " + to + ": " + std::strerror(errno);
}

}  // namespace

MovedAside CopyAside(const std::string& path) {
    const std::string target = FreeName(path);
    if (std::string error = CopyFile(path, target); !error.empty()) return {"", error};
    for (const char* suffix : kSiblings) {
        const std::string sibling = path + suffix;
        // The log's index is rebuilt from the log by whoever opens the copy.
        if (!Exists(sibling) || std::strcmp(suffix, "-shm") == 0) continue;
        if (std::string error = CopyFile(sibling, target + suffix); !error.empty()) return {"", error};
    }
    // The copies lie beside path, so syncing its directory covers their new names; CopyFile has
    // already synced their contents.
    SyncDirectory(DirectoryOf(path));
    return {target, ""};
}

MovedAside MoveAside(const std::string& path) {
    const std::string target = FreeName(path);
    if (!RenameNoReplace(path, target)) return {"", RenameError(path, target)};
    for (const char* suffix : kSiblings) {
        const std::string sibling = path + suffix;
        // A sibling that does not exist is skipped, since renaming it would fail the whole move.
        if (Exists(sibling) && !RenameNoReplace(sibling, target + suffix)) {
            return {"", RenameError(sibling, target + suffix)};
        }
    }
    SyncDirectory(DirectoryOf(path));
    return {target, ""};
}

}  // namespace host
