#pragma once
#include <string>
#include <vector>

#include "Api.h"
#include "Redis.h"

namespace server {

struct Config {
    bool verify = false;        // a verifier worker, not a server
    std::string listenHost;     // --listen HOST:PORT
    int listenPort = 0;
    RedisAddress redis;         // --redis redis://HOST:PORT
    int threads = 8;
    bool trustProxy = false;    // take the client's address from X-Real-IP (behind a proxy only)
    std::vector<std::string> allowOrigins;  // pages of other origins that may call (--allow-origin)
    int claimAfterMs = 30000;   // a pending run older than this is taken from its dead worker
    Limits limits;
};

// The command line, and the password from TABLERALLY_REDIS_PASSWORD or the file named by
// TABLERALLY_REDIS_PASSWORD_FILE (readable by its owner only). "" or what is wrong.
std::string ParseArguments(const std::vector<std::string>& args, Config& config);
// "" or what is wrong with redis://HOST:PORT ([::1]:PORT for IPv6); no password in it.
std::string ParseRedisAddress(const std::string& url, RedisAddress& out);
std::string ParseListen(const std::string& text, std::string& host, int& port);
std::string ReadPassword(RedisAddress& out);

extern const char* const kUsage;

}  // namespace server
