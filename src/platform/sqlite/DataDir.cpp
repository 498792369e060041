#include "platform/sqlite/DataDir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// XDG: a relative value is invalid and must be ignored.
const char* AbsoluteOrNull(const char* value) {
    return (value != nullptr && value[0] == '/') ? value : nullptr;
}

std::string Join(std::string base, const char* tail) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    return base + tail;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string MakeOneDir(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits we need; the game's data is the owner's alone.
        chmod(path.c_str(), 0700);
        return "";
    }
    const int err = errno;
    if (IsDirectory(path)) return "";
    if (err == EEXIST) return "tablerally: " + path + " exists and is not a directory";
    return "tablerally: cannot create " + path + ": " + std::strerror(err);
}

}  // namespace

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
    for (std::string::size_type slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string error = MakeOneDir(dir.substr(0, slash));
        if (!error.empty()) return error;
        if (slash == std::string::npos) return "";
    }
}

}  // namespace host
