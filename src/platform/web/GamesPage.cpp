/*
 * Holds the games client's items in memory, so reads are served without a call to the page, and
 * passes fetches and writes on. A write goes to the storage first and reaches the memory copy only
 * when it was taken. The wasm build calls the functions imported from the "games" module; the
 * native build records fetches in a list and keeps a second map as the storage.
 */
#include "platform/web/GamesPage.h"

namespace host::web {

namespace {
std::map<std::string, std::string>& Items() {
    static std::map<std::string, std::string> items;
    return items;
}
}  // namespace

const std::map<std::string, std::string>& GamesItems() { return Items(); }
// Changes the memory copy alone, since the text came from the storage; an earlier text under the
// same key is replaced.
void LoadGamesItem(const std::string& key, const std::string& text) { Items()[key] = text; }

#ifdef __wasi__

#define TR_GAMES_IMPORT(name) __attribute__((import_module("games"), import_name(#name)))
extern "C" {
TR_GAMES_IMPORT(fetch)
void games_fetch(uint32_t id, const char* method, int methodLength, const char* url, int urlLength, const char* token,
                 int tokenLength, const char* body, int bodyLength, double timeoutMs);
TR_GAMES_IMPORT(put) int games_put(const char* key, int keyLength, const char* text, int textLength);
TR_GAMES_IMPORT(remove) void games_remove(const char* key, int keyLength);
}

void PageFetch(uint32_t id, const std::string& method, const std::string& url, const std::string& token,
               const std::string& body, long timeoutMs) {
    // Strings cross as a pointer into the module's memory and a byte length. The pointers hold
    // only while the caller's strings live, so the page has to read them during the call.
    games_fetch(id, method.data(), static_cast<int>(method.size()), url.data(), static_cast<int>(url.size()), token.data(),
                static_cast<int>(token.size()), body.data(), static_cast<int>(body.size()), static_cast<double>(timeoutMs));
}

bool PutGamesItem(const std::string& key, const std::string& text) {
    // Anything but 0 is a refusal, and the copy then keeps its old text.
    if (games_put(key.data(), static_cast<int>(key.size()), text.data(), static_cast<int>(text.size())) != 0) return false;
    Items()[key] = text;
    return true;
}

void RemoveGamesItem(const std::string& key) {
    games_remove(key.data(), static_cast<int>(key.size()));
    Items().erase(key);
}

#else

namespace {
// Kept apart from Items so that a reload can be played out: the copy is lost and rebuilt from
// this.
std::map<std::string, std::string>& Stored() {
    static std::map<std::string, std::string> stored;
    return stored;
}
}  // namespace

std::vector<FakeGamesPage::Fetched>& FakeGamesPage::Fetches() {
    static std::vector<Fetched> fetches;
    return fetches;
}
bool& FakeGamesPage::Refusing() {
    static bool refusing = false;
    return refusing;
}
void FakeGamesPage::Reset(bool keepStorage) {
    Fetches().clear();
    Refusing() = false;
    if (!keepStorage) Stored().clear();
    // Replaces the whole copy, so an item given by LoadGamesItem alone is gone after a reset.
    Items() = Stored();
}

void PageFetch(uint32_t id, const std::string& method, const std::string& url, const std::string& token,
               const std::string& body, long) {
    // Nothing answers by itself: a test takes the id from this list and delivers the answer.
    FakeGamesPage::Fetches().push_back({id, method, url, token, body});
}

bool PutGamesItem(const std::string& key, const std::string& text) {
    if (FakeGamesPage::Refusing()) return false;
    Stored()[key] = text;
    Items()[key] = text;
    return true;
}

void RemoveGamesItem(const std::string& key) {
    Stored().erase(key);
    Items().erase(key);
}

#endif

}  // namespace host::web
