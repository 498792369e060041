#pragma once
#include <string>

namespace host {

struct DataDirResult {
    std::string path;   // no trailing slash
    std::string error;  // one line for stderr; set when path is empty
};

// $XDG_DATA_HOME/tablerally, else $HOME/.local/share/tablerally. Creates nothing.
DataDirResult DefaultDataDir();

// Creates dir and any missing parents with mode 0700 (existing ones are left as they are).
// Returns "" on success, else one line for stderr.
std::string MakeDataDir(const std::string& dir);

// "" when the game may keep its files in dir (which exists): a new or empty folder, or one that
// already holds this game's files. A system folder, or a folder of other files, is refused, so
// that a mistyped --data-dir never scatters a save (or a wipe) among someone else's files.
std::string CheckDataDirIsOurs(const std::string& dir);

}  // namespace host
