#pragma once
#include <hiredis/hiredis.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/redis/NameLookup.h"
#include "platform/redis/RedisEndpoint.h"

namespace host {

struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// One socket to the server. Every wait has a deadline and also ends at once when `wakeFd`
// becomes readable, so that closing the game never waits on the network. Replies are read into
// a bounded buffer and checked before hiredis parses them.
class RedisLink {
public:
    RedisLink(int wakeFd, ReplyLimits limits, NameResolver resolve = StartNameLookup)
        : wakeFd_(wakeFd), limits_(limits), resolve_(resolve ? resolve : StartNameLookup) {}
    ~RedisLink() { Close(); }
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    bool Open() const { return fd_ >= 0; }
    // false with `cause` set when no connection came by the deadline.
    bool Connect(const RedisEndpoint& endpoint, std::chrono::milliseconds timeout, std::string& cause);
    // Sends one command and reads its reply, both within `timeout`; null with `cause` on any failure,
    // after which the link should be closed (a half-read reply leaves it out of step).
    Reply Exchange(const std::vector<std::string>& words, std::chrono::milliseconds timeout, std::string& cause);
    void Close();

private:
    using Clock = std::chrono::steady_clock;
    // Waits for `events` on fd until the deadline; false with `cause` when it passed or the game closes.
    bool Wait(int fd, short events, Clock::time_point deadline, std::chrono::milliseconds timeout, std::string& cause);
    bool Send(const std::string& bytes, Clock::time_point deadline, std::chrono::milliseconds timeout, std::string& cause);

    const int wakeFd_;
    const ReplyLimits limits_;
    const NameResolver resolve_;
    int fd_ = -1;
    std::string received_;  // bytes of replies not parsed yet
};

// How much of `bytes` one whole reply takes: > 0 when complete, 0 when more is to come,
// -1 when it breaks `limits` or is not a reply at all.
long long ScanReply(const std::string& bytes, const ReplyLimits& limits);

}  // namespace host
