#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host::web {

// What the page (app/web/games.js) gives the games server's client: fetch, and items of the
// client's own in the page's storage, apart from the game's saved state (a reset of the game
// keeps the account and the runs not posted yet). Natively (the tests) the page is a stand-in.

// Asks the page to fetch `url`; its answer comes back later through the module's export
// (tr_games_answer), never inside this call.
void PageFetch(uint32_t id, const std::string& method, const std::string& url, const std::string& token,
               const std::string& body, long timeoutMs);

// The client's items as the page read them at start, and as written since.
const std::map<std::string, std::string>& GamesItems();
void LoadGamesItem(const std::string& key, const std::string& text);
bool PutGamesItem(const std::string& key, const std::string& text);  // false: the storage refused it
void RemoveGamesItem(const std::string& key);

#ifndef __wasi__
// The stand-in page: what was fetched, and a storage a test can make refuse writes.
struct FakeGamesPage {
    struct Fetched {
        uint32_t id;
        std::string method, url, token, body;
    };
    static std::vector<Fetched>& Fetches();
    static bool& Refusing();
    // A fresh page (its storage emptied too) or a reload (the storage kept).
    static void Reset(bool keepStorage);
};
#endif

}  // namespace host::web
