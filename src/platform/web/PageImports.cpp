#include "platform/web/PageImports.h"

namespace host::web {

#ifdef __wasi__

// The page's functions, by name in the module's "page" imports (app/web/host.js).
#define TR_PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(#name)))
extern "C" {
TR_PAGE_IMPORT(store_put) int page_store_put(const char* key, int keyLength, const char* text, int textLength);
TR_PAGE_IMPORT(store_clear) int page_store_clear();
TR_PAGE_IMPORT(zone_offset) double page_zone_offset(double utcMillis);
TR_PAGE_IMPORT(open_url) void page_open_url(const char* url, int length);
}

bool PagePut(const std::string& key, const std::string& text) {
    return page_store_put(key.data(), static_cast<int>(key.size()), text.data(), static_cast<int>(text.size())) == 0;
}
bool PageClear() { return page_store_clear() == 0; }
int64_t PageZoneOffsetSeconds(int64_t utcMicros) {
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

bool PagePut(const std::string& key, const std::string& text) {
    if (FakePage::Refusing()) return false;
    FakePage::Items()[key] = text;
    return true;
}
bool PageClear() {
    if (FakePage::Refusing()) return false;
    FakePage::Items().clear();
    return true;
}
int64_t PageZoneOffsetSeconds(int64_t) { return 0; }
void PageOpenUrl(const std::string&) {}

#endif

}  // namespace host::web
