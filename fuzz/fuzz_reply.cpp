// A games server's reply bytes: the size check measures or refuses them without reading past
// them, and whatever it lets through the parser reads, within the limits; a name in them is
// shown clean.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/PlayerName.h"
#include "platform/redis/RedisLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const host::ReplyLimits limits{4096, 16};
    const long long measured = host::ScanReply(bytes, limits);
    if (measured > static_cast<long long>(bytes.size())) {
        std::fprintf(stderr, "measured %lld of %zu bytes\n", measured, bytes.size());
        std::abort();
    }
    if (measured > 0) {
        redisReader* reader = redisReaderCreate();
        void* reply = nullptr;
        const bool read = redisReaderFeed(reader, bytes.data(), static_cast<size_t>(measured)) == REDIS_OK &&
                          redisReaderGetReply(reader, &reply) == REDIS_OK && reply;
        redisReaderFree(reader);
        if (!read) {
            std::fprintf(stderr, "a reply let through was not read\n");
            std::abort();
        }
        const auto* r = static_cast<const redisReply*>(reply);
        if (r->type == REDIS_REPLY_ARRAY && r->elements > static_cast<size_t>(limits.maxElements)) {
            std::fprintf(stderr, "%zu items let through\n", r->elements);
            std::abort();
        }
        freeReplyObject(reply);
    }
    const std::string name = host::CleanName(bytes);
    if (!host::IsCleanName(name)) {
        std::fprintf(stderr, "a cleaned name is not clean\n");
        std::abort();
    }
    return 0;
}
