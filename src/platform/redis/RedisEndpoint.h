#pragma once
#include <cstddef>
#include <string>

namespace host {

// What one reply may hold before it counts as a failed call: a hostile server must not make
// the game allocate what it asks for.
struct ReplyLimits {
    size_t maxBytes = size_t(4) << 20;
    long long maxElements = 1024;
};

// Where a shared games service runs: redis://[user:password@]host:port
struct RedisEndpoint {
    std::string host;
    int port = 6379;
    std::string user;      // "" for the server's default user
    std::string password;  // "" when the server asks for none

    // The address for messages: redis://user@host:port, never the password.
    std::string Describe() const;
};

// "" or what is wrong with the text; the message never repeats the password.
std::string ParseRedisUrl(const std::string& url, RedisEndpoint& out);

}  // namespace host
