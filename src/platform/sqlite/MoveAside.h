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

// Copies path and its siblings to the same kind of free name, leaving them in place: a store
// still in use keeps its damaged state for a later look. Synced before it returns.
MovedAside CopyAside(const std::string& path);

}  // namespace host
