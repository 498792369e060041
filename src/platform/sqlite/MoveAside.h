#pragma once
#include <string>

namespace host {

struct MovedAside {
    std::string movedTo;  // the new name of path; empty on error
    std::string error;    // one line for stderr
};

// Renames path to path.damaged-YYYYmmdd-HHMMSS (plus -2, -3... when taken) and its SQLite
// siblings (-wal, -shm, -journal) alongside, so the pair still opens together.
// Never overwrites and never deletes anything.
MovedAside MoveAside(const std::string& path);

}  // namespace host
