#pragma once
#include <string>

struct sqlite3;

namespace host {

// What went wrong, in the player's words ("the disk is full"), from the result code of the
// call that failed and the connection's last error; call it before the statement is reset.
std::string DescribeFailure(sqlite3* db, int rc);

}  // namespace host
