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

}  // namespace host
