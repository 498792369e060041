#include "platform/http/CurlLibrary.h"

#include <dlfcn.h>

namespace host {

namespace {

struct Loaded {
    CurlLibrary library{};
    std::string error;
    bool ok = false;
};

// Every call is looked up, or none is used: a library without one of them is not the one built against.
template <class F> bool Find(void* handle, const char* name, F& to, std::string& error) {
    to = reinterpret_cast<F>(dlsym(handle, name));
    if (!to && error.empty()) error = std::string("libcurl has no ") + name;
    return to != nullptr;
}

Loaded Load() {
    Loaded l;
    // The soname built against; kept loaded to the end (a worker thread may still be in it).
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = std::string("cannot load libcurl: ") + (why ? why : "libcurl.so.4 not found");
        return l;
    }
    CurlLibrary& c = l.library;
    std::string& e = l.error;
    const bool found = Find(handle, "curl_global_init", c.globalInit, e) && Find(handle, "curl_easy_init", c.init, e) &&
                       Find(handle, "curl_easy_cleanup", c.cleanup, e) && Find(handle, "curl_easy_reset", c.reset, e) &&
                       Find(handle, "curl_easy_setopt", c.setopt, e) && Find(handle, "curl_easy_perform", c.perform, e) &&
                       Find(handle, "curl_easy_getinfo", c.getinfo, e) && Find(handle, "curl_easy_strerror", c.strerror, e) &&
                       Find(handle, "curl_slist_append", c.slistAppend, e) &&
                       Find(handle, "curl_slist_free_all", c.slistFreeAll, e);
    if (!found) return l;
    // Not thread-safe in libcurl: done here, once, under the static's guard.
    const CURLcode code = c.globalInit(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        l.error = std::string("libcurl did not start: ") + c.strerror(code);
        return l;
    }
    l.ok = true;
    return l;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.ok) error = loaded.error;
    return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace host
