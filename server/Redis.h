#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct redisContext;

namespace server {

// Where the store runs. The password never comes from the command line: see Config.h.
struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string password;  // "" for none
};

// A reply as plain data: a status or error text, an integer, a bulk string, an array or nil.
struct Reply {
    enum class Kind { Nil, Status, Error, Integer, String, Array } kind = Kind::Nil;
    std::string text;
    int64_t integer = 0;
    std::vector<Reply> items;
    bool IsError() const { return kind == Kind::Error; }
};

// One blocking connection; a command that fails (the link broke, timed out) reconnects on the
// next call. Not shared between threads.
class Redis {
public:
    explicit Redis(RedisAddress address, int timeoutMs = 2000) : address_(std::move(address)), timeoutMs_(timeoutMs) {}
    ~Redis();
    Redis(const Redis&) = delete;
    Redis& operator=(const Redis&) = delete;

    // nullopt-like: ok false when no reply came; the reply may still be an error reply.
    bool Command(const std::vector<std::string>& args, Reply& reply);
    // Several commands in one round trip; false when any reply is missing.
    bool Pipeline(const std::vector<std::vector<std::string>>& commands, std::vector<Reply>& replies);
    // A Lua script by its digest (EVALSHA), sent whole only when the store does not know it yet
    // (first use, or the store restarted).
    bool Script(const std::string& source, const std::vector<std::string>& keys, const std::vector<std::string>& args,
                Reply& reply);
    // A command with a longer timeout (a blocking read).
    bool Blocking(const std::vector<std::string>& args, Reply& reply, int timeoutMs);
    const std::string& LastError() const { return error_; }

private:
    bool Connect();
    void Drop();

    RedisAddress address_;
    int timeoutMs_;
    redisContext* context_ = nullptr;
    std::string error_;
    std::map<std::string, std::string> digests_;  // script source -> its SHA-1, hex
};

}  // namespace server
