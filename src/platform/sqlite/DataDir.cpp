/*
 * Chooses, creates and vets the folder for the game's files, reporting trouble as one line of
 * text. DefaultDataDir only names a path, MakeDataDir creates it, and CheckDataDirIsOurs needs it
 * to exist, so it comes after them. No state is kept between the calls; the file system is asked
 * anew each time.
 */
#include "platform/sqlite/DataDir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace host {
namespace {

// XDG: a relative value is invalid and must be ignored.
const char* AbsoluteOrNull(const char* value) {
    // Unset, empty and relative values all give null, so the caller moves on to its next choice.
    return (value != nullptr && value[0] == '/') ? value : nullptr;
}

// Trailing slashes are dropped but a lone "/" survives: "/data//" gives "/data/tablerally" and "/"
// gives "/tablerally".
std::string Join(std::string base, const char* tail) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    return base + tail;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a directory counts as one.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string MakeOneDir(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits we need; the game's data is the owner's alone.
        chmod(path.c_str(), 0700);
        return "";
    }
    // errno is saved at once because the stat in IsDirectory may overwrite it.
    const int err = errno;
    // An existing directory is a success whatever reason mkdir gave, which also covers another
    // process creating it first.
    if (IsDirectory(path)) return "";
    if (err == EEXIST) return "tablerally: " + path + " exists and is not a directory";
    return "tablerally: cannot create " + path + ": " + std::strerror(err);
}

bool IsSystemFolder(const std::string& real) {
    static const char* const kFolders[] = {"/",     "/bin",  "/boot", "/dev",  "/etc",  "/home", "/lib",
                                           "/lib32", "/lib64", "/libx32", "/media", "/mnt", "/opt", "/proc",
                                           "/root", "/run",  "/sbin", "/srv",  "/sys",  "/tmp",  "/usr", "/var"};
    // These match exactly: "/home" is refused but a folder inside it is not. The prefixes after
    // them refuse whole trees, and "/lib", having no closing slash, takes in "/lib64/" and its
    // like.
    for (const char* folder : kFolders)
        if (real == folder) return true;
    // Under the system's own trees nothing is a player's.
    for (const char* tree : {"/bin/", "/boot/", "/dev/", "/etc/", "/lib", "/proc/", "/sbin/", "/sys/", "/usr/"})
        if (real.rfind(tree, 0) == 0) return true;
    return false;
}

// The names this game writes in its data dir (the damaged copies start with the store's; the
// window keeps its size in "window", written through "window.new").
bool IsOurs(const std::string& name) {
    // The prefix match on the store's name also covers the side files SQLite puts next to a
    // database, such as "prefs.db-wal".
    return name == "lock" || name.rfind("prefs.db", 0) == 0 || name.rfind("analytics.jsonl", 0) == 0 || name == "window" ||
           name == "window.new";
}

}  // namespace

std::string CheckDataDirIsOurs(const std::string& dir) {
    // Resolving links and ".." first means a link into a system folder is judged by its target.
    // realpath allocates the result, hence std::free.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(dir.c_str(), nullptr), &std::free);
    if (!real) return "tablerally: cannot find " + dir + ": " + std::strerror(errno);
    if (IsSystemFolder(real.get())) return "tablerally: " + dir + " is a system folder, not a place for a save (give --data-dir a folder of its own)";
    struct CloseDir {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, CloseDir> listing(opendir(real.get()));
    if (!listing) return "tablerally: cannot read " + dir + ": " + std::strerror(errno);
    bool ours = false, others = false;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        (IsOurs(name) ? ours : others) = true;
    }
    // One file of the game's own is enough to accept a mixed folder, and an empty one sets neither
    // flag.
    if (others && !ours)
        return "tablerally: " + dir + " holds other files and no save of this game (give --data-dir an empty or new folder)";
    return "";
}

DataDirResult DefaultDataDir() {
    if (const char* xdg = AbsoluteOrNull(std::getenv("XDG_DATA_HOME"))) {
        return {Join(xdg, "tablerally"), ""};
    }
    if (const char* home = AbsoluteOrNull(std::getenv("HOME"))) {
        return {Join(home, ".local/share/tablerally"), ""};
    }
    return {"", "tablerally: no data directory: neither XDG_DATA_HOME nor HOME is an absolute path "
                "(use --data-dir DIR)"};
}

std::string MakeDataDir(const std::string& dir) {
    if (dir.empty()) return "tablerally: the data directory name is empty";
    // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". On the last
    // pass slash is npos and substr yields the full path.
    for (std::string::size_type slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string error = MakeOneDir(dir.substr(0, slash));
        // Parents made before a failure are left in place.
        if (!error.empty()) return error;
        if (slash == std::string::npos) return "";
    }
}

}  // namespace host
