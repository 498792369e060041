#include "Cors.h"

#include <algorithm>

namespace server {

std::string CheckOrigin(const std::string& origin) {
    if (origin == "*") return "";
    const std::string why = std::string("'").append(origin).append("' is not an origin (https://host or http://host:port, no path)");
    size_t at = 0;
    if (origin.rfind("https://", 0) == 0) at = 8;
    else if (origin.rfind("http://", 0) == 0) at = 7;
    else return why;
    const std::string rest = origin.substr(at);
    if (rest.empty() || rest.find_first_of("/?#@\\ ") != std::string::npos) return why;
    for (char c : rest)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return why;
    return "";
}

Headers CorsHeaders(const std::vector<std::string>& allowed, const std::string& origin, bool preflight) {
    if (origin.empty()) return {};
    const bool any = std::find(allowed.begin(), allowed.end(), "*") != allowed.end();
    if (!any && std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return {};
    // The token travels in a header, never a cookie: no credentials are allowed.
    Headers out = {{"Access-Control-Allow-Origin", any ? "*" : origin}, {"Vary", "Origin"}};
    if (preflight) {
        out.emplace_back("Access-Control-Allow-Methods", "GET, POST");
        out.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
        // In seconds: a browser may reuse a preflight's answer for ten minutes before asking
        // again.
        out.emplace_back("Access-Control-Max-Age", "600");
    }
    return out;
}

}  // namespace server
