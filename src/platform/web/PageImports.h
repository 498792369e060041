#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host::web {

// One item of the page's storage, by its whole name ("tablerally/coins").
struct PageItem {
    std::string name;
    std::string text;
};

// What the page (app/web's JavaScript) gives the module. Natively (the tests) the page is an
// in-memory stand-in that a test can make refuse writes.
bool PagePut(const std::string& name, const std::string& text);  // false: the storage refused it
// Several items as one write: after a kill the page holds all of them or none.
bool PageCommit(const std::vector<PageItem>& items);
bool PageClear(const std::string& prefix);  // every item whose name starts with prefix
int64_t PageZoneOffsetSeconds(int64_t utcMicros);
void PageOpenUrl(const std::string& url);

#ifndef __wasi__
// The stand-in page's storage, for tests.
struct FakePage {
    static std::map<std::string, std::string>& Items();
    static bool& Refusing();
    static int& Writes();  // the writes taken: a put, a commit or a clear is one
};
#endif

}  // namespace host::web
