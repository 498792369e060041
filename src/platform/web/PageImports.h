#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace host::web {

// What the page (app/web's JavaScript) gives the module. Natively (the tests) the page is an
// in-memory stand-in that a test can make refuse writes.
bool PagePut(const std::string& key, const std::string& text);  // false: the storage refused it
bool PageClear();
int64_t PageZoneOffsetSeconds(int64_t utcMicros);
void PageOpenUrl(const std::string& url);

#ifndef __wasi__
// The stand-in page's storage, for tests.
struct FakePage {
    static std::map<std::string, std::string>& Items();
    static bool& Refusing();
};
#endif

}  // namespace host::web
