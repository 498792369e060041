#include "platform/redis/RedisEndpoint.h"

namespace host {

std::string RedisEndpoint::Describe() const {
    return "redis://" + (user.empty() ? std::string() : user + "@") + host + ":" + std::to_string(port);
}

std::string ParseRedisUrl(const std::string& url, RedisEndpoint& out) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return "a games service address starts with redis://";
    std::string rest = url.substr(scheme.size());
    RedisEndpoint endpoint;
    // The last '@': a password may hold one of its own.
    if (const size_t at = rest.rfind('@'); at != std::string::npos) {
        const std::string credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // The first ':' splits, so a password may hold more: "ann:a:b" is user ann with password
        // "a:b". An empty user is allowed.
        const size_t colon = credentials.find(':');
        if (colon == std::string::npos) return "the games service address has a user but no ':password'";
        endpoint.user = credentials.substr(0, colon);
        endpoint.password = credentials.substr(colon + 1);
        if (endpoint.password.empty()) return "the games service address has an empty password";
    }
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return "the games service address needs host:port";
    endpoint.host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    // At most five digits keeps stoi within int; 0 and 65536 to 99999 are refused after it.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
        return "'" + port + "' is not a port (1 to 65535)";
    }
    endpoint.port = std::stoi(port);
    if (endpoint.port < 1 || endpoint.port > 65535) return "'" + port + "' is not a port (1 to 65535)";
    // Catches "h/x:6379"; for "h:6379/0" the port check has already refused "6379/0".
    if (endpoint.host.find_first_of("/?#") != std::string::npos) return "the games service address has a path";
    out = endpoint;
    return "";
}

}  // namespace host
