#pragma once
#include <string>

namespace host::games {

// Whether a games service address names a games server (http:// or https://), rather than a
// Redis server or nothing.
bool IsGamesServer(const std::string& url);
// Whether the whole host of an http:// address is this machine's own.
bool IsLoopbackHttp(const std::string& url);
// "" when the game may send its token to `url`; else why not, for the player. Plain http is for
// this machine only, and an address with user info, a query or a fragment is refused: those let a
// name that reads like this machine's send the token elsewhere.
std::string ServiceUrlProblem(const std::string& url);
// The address a request goes to: the server's root joined with a path from it.
std::string JoinUrl(const std::string& base, const std::string& path);

}  // namespace host::games
