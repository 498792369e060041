/*
 * Decides whether a games server's address may be sent the player's token, and builds request
 * addresses from it. ServiceUrlProblem runs its checks in order and returns the first complaint,
 * so later checks lean on earlier ones: Authority needs a known scheme in front, and
 * IsLoopbackHttp is asked only once '@' has been ruled out. Schemes and host names are compared
 * case-sensitively.
 */
#include "platform/games/ServiceUrl.h"

namespace host::games {

namespace {

const std::string kHttp = "http://", kHttps = "https://";

// What follows the scheme up to the path.
std::string Authority(const std::string& url) {
    const std::string rest = url.substr(url.rfind(kHttps, 0) == 0 ? kHttps.size() : kHttp.size());
    return rest.substr(0, rest.find('/'));
}

}  // namespace

bool IsGamesServer(const std::string& url) { return url.rfind(kHttp, 0) == 0 || url.rfind(kHttps, 0) == 0; }

// The whole host names this machine: "http://127.0.0.1.example.com/" or
// "http://localhost.example.com/" would send the token elsewhere, in the clear.
bool IsLoopbackHttp(const std::string& url) {
    if (url.rfind(kHttp, 0) != 0) return false;
    const std::string rest = url.substr(kHttp.size());
    std::string host;
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos) return false;
        // Only a port, path, query or fragment may follow the bracket, so "[::1].example.com" is
        // refused.
        if (close + 1 < rest.size() && std::string(":/?#").find(rest[close + 1]) == std::string::npos) return false;
        host = rest.substr(0, close + 1);
    } else {
        host = rest.substr(0, rest.find_first_of(":/?#"));
    }
    if (host == "localhost" || host == "[::1]") return true;
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

std::string ServiceUrlProblem(const std::string& url) {
    if (!IsGamesServer(url)) return "a games server's address starts with https:// (or http:// for this machine)";
    // Where char is signed, the cast keeps bytes from 0x80 up from comparing as negative and being
    // refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\')
            return "a games server's address has no spaces, control characters or backslashes";
    const std::string authority = Authority(url);
    if (authority.empty()) return "the games server's address names no host";
    // "http://127.0.0.1:80@example.com/" is example.com to an HTTP client.
    if (authority.find('@') != std::string::npos) return "the games server's address may not carry a user name";
    if (url.find_first_of("?#") != std::string::npos) return "the games server's address has no query or fragment";
    // A token must not cross a network in the clear.
    if (url.rfind(kHttp, 0) == 0 && !IsLoopbackHttp(url)) return "plain http:// is for loopback only; use https://";
    return "";
}

std::string JoinUrl(const std::string& base, const std::string& path) {
    std::string url = base;
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url + path;
}

}  // namespace host::games
