/*
 * Carries the module's storage writes, time zone lookups and links to the page. In the wasm build
 * each call hands pointers and lengths to an imported function, and a group of items travels as
 * one JSON text so that the page gets it in a single call. In the native build a map takes the
 * page's place, with a switch that makes writes fail and a count of those taken.
 */
#include "platform/web/PageImports.h"

namespace host::web {
namespace {

// A commit's items as the page reads them: a JSON array of [name, text] pairs.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + '"';
}

[[maybe_unused]] std::string CommitJson(const std::vector<PageItem>& items) {
    std::string json = "[";
    for (const PageItem& item : items) {
        // A length of 1 means only the opening bracket is there, so the first pair gets no comma.
        // Items a=1 and b=2 give [["a","1"],["b","2"]], and no items give [].
        if (json.size() > 1) json += ',';
        json += '[';
        json += Quoted(item.name);
        json += ',';
        json += Quoted(item.text);
        json += ']';
    }
    return json + ']';
}

}  // namespace

#ifdef __wasi__

// The page's functions, by name in the module's "page" imports (app/web/host.js).
#define TR_PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(#name)))
extern "C" {
TR_PAGE_IMPORT(store_put) int page_store_put(const char* name, int nameLength, const char* text, int textLength);
TR_PAGE_IMPORT(store_commit) int page_store_commit(const char* json, int length);
TR_PAGE_IMPORT(store_clear) int page_store_clear(const char* prefix, int length);
TR_PAGE_IMPORT(zone_offset) double page_zone_offset(double utcMillis);
TR_PAGE_IMPORT(open_url) void page_open_url(const char* url, int length);
}

bool PagePut(const std::string& name, const std::string& text) {
    return page_store_put(name.data(), static_cast<int>(name.size()), text.data(), static_cast<int>(text.size())) == 0;
}
bool PageCommit(const std::vector<PageItem>& items) {
    const std::string json = CommitJson(items);
    return page_store_commit(json.data(), static_cast<int>(json.size())) == 0;
}
bool PageClear(const std::string& prefix) { return page_store_clear(prefix.data(), static_cast<int>(prefix.size())) == 0; }
int64_t PageZoneOffsetSeconds(int64_t utcMicros) {
    // The page counts in milliseconds, so the rest is cut off first: 1500999 microseconds go over
    // as 1500. The answer is cut to whole seconds.
    return static_cast<int64_t>(page_zone_offset(static_cast<double>(utcMicros / 1000)));
}
void PageOpenUrl(const std::string& url) { page_open_url(url.data(), static_cast<int>(url.size())); }

#else

std::map<std::string, std::string>& FakePage::Items() {
    static std::map<std::string, std::string> items;
    return items;
}
bool& FakePage::Refusing() {
    static bool refusing = false;
    return refusing;
}
int& FakePage::Writes() {
    static int writes = 0;
    return writes;
}

// Goes through PageCommit, so a put obeys the same refusal switch and counts as one write.
bool PagePut(const std::string& name, const std::string& text) { return PageCommit({{name, text}}); }
bool PageCommit(const std::vector<PageItem>& items) {
    // Checked before anything changes, so a refused commit leaves both the items and the count as
    // they were.
    if (FakePage::Refusing()) return false;
    ++FakePage::Writes();
    for (const PageItem& item : items) FakePage::Items()[item.name] = item.text;
    return true;
}
bool PageClear(const std::string& prefix) {
    if (FakePage::Refusing()) return false;
    ++FakePage::Writes();
    auto& items = FakePage::Items();
    // The map is sorted, so names sharing a prefix stand together from lower_bound on, and the
    // first one without it ends the loop. Clearing "tablerally/" takes "tablerally/coins" but
    // leaves "tablerally-ledger/sandbox-1". erase returns the next item, which keeps the iterator
    // valid.
    for (auto it = items.lower_bound(prefix); it != items.end() && it->first.rfind(prefix, 0) == 0;) it = items.erase(it);
    return true;
}
int64_t PageZoneOffsetSeconds(int64_t) { return 0; }
void PageOpenUrl(const std::string&) {}

#endif

}  // namespace host::web
