#pragma once
#include <curl/curl.h>

#include <string>

namespace host {

// The few libcurl calls the games server's client makes, from the library loaded the first time
// one is made: a game on the local games service never maps libcurl nor its TLS, Kerberos,
// LDAP and SSH libraries (over 5 MB resident).
struct CurlLibrary {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) init;
    decltype(&curl_easy_cleanup) cleanup;
    decltype(&curl_easy_reset) reset;
    decltype(&curl_easy_setopt) setopt;
    decltype(&curl_easy_perform) perform;
    decltype(&curl_easy_getinfo) getinfo;
    decltype(&curl_easy_strerror) strerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

// libcurl loaded and globally initialised once for the process, or null with why not.
const CurlLibrary* LoadCurl(std::string& error);

}  // namespace host
