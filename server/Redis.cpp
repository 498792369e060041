/*
 * Keeps one hiredis connection, opened on first use and reused until a failure drops it; the next
 * call then opens another. Single commands, scripts and blocking calls all go through Pipeline,
 * while the password is sent inside Connect, ahead of other commands. A true result means that
 * replies arrived, not that the commands succeeded: the store's own errors come back as Reply
 * values.
 */
#include "Redis.h"

#include <hiredis/hiredis.h>
#include <openssl/evp.h>
#include <sys/time.h>

namespace server {

namespace {

// The remainder goes in as microseconds: 1500 ms becomes 1 s and 500000 us.
timeval Timeval(int ms) { return {ms / 1000, (ms % 1000) * 1000}; }

// Copies the reply, nested arrays included, so the caller can free the hiredis object at once.
// Text is taken by length and may hold zero bytes. A null pointer, a nil or an unlisted type gives
// a Reply as first constructed.
Reply Convert(const redisReply* r) {
    Reply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_STATUS: out.kind = Reply::Kind::Status; out.text.assign(r->str, r->len); break;
        case REDIS_REPLY_ERROR: out.kind = Reply::Kind::Error; out.text.assign(r->str, r->len); break;
        case REDIS_REPLY_INTEGER: out.kind = Reply::Kind::Integer; out.integer = r->integer; break;
        case REDIS_REPLY_STRING: out.kind = Reply::Kind::String; out.text.assign(r->str, r->len); break;
        case REDIS_REPLY_ARRAY:
            out.kind = Reply::Kind::Array;
            for (size_t i = 0; i < r->elements; ++i) out.items.push_back(Convert(r->element[i]));
            break;
        default: break;
    }
    return out;
}

// argv only points into args, which is enough because hiredis formats the command into its own
// buffer before returning. Nothing is sent until a reply is asked for.
void Append(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

std::string Sha1Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha1(), nullptr) != 1) return "";
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

Redis::~Redis() { Drop(); }

void Redis::Drop() {
    if (context_) redisFree(context_);
    context_ = nullptr;
}

bool Redis::Connect() {
    if (context_) return true;
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, Timeval(timeoutMs_));
    // A failed connection usually still yields a context, which holds the error text and must be
    // freed, so the text is read before Drop.
    if (!context_ || context_->err) {
        error_ = "cannot reach redis://" + address_.host + ":" + std::to_string(address_.port) +
                 (context_ ? std::string(": ") + context_->errstr : std::string());
        Drop();
        return false;
    }
    redisSetTimeout(context_, Timeval(timeoutMs_));
    if (!address_.password.empty()) {
        Reply r;
        Append(context_, {"AUTH", address_.password});
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
            error_ = "no answer to AUTH";
            Drop();
            return false;
        }
        r = Convert(static_cast<redisReply*>(raw));
        freeReplyObject(raw);
        if (r.IsError()) {
            error_ = "the store refused the password";  // the reply's text, never the password
            Drop();
            return false;
        }
    }
    return true;
}

bool Redis::Pipeline(const std::vector<std::vector<std::string>>& commands, std::vector<Reply>& replies) {
    replies.clear();
    if (!Connect()) return false;
    // Everything is queued first and goes out with the first redisGetReply. Replies come in the
    // order of the commands, so replies[i] answers commands[i].
    for (const auto& args : commands) Append(context_, args);
    for (size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
            error_ = std::string("the store stopped answering: ") + context_->errstr;
            // Commands may have run even though their replies are lost. Dropping the connection
            // keeps a late reply from being taken for the answer to a later command.
            Drop();
            return false;
        }
        replies.push_back(Convert(static_cast<redisReply*>(raw)));
        freeReplyObject(raw);
    }
    return true;
}

bool Redis::Command(const std::vector<std::string>& args, Reply& reply) {
    std::vector<Reply> replies;
    if (!Pipeline({args}, replies)) return false;
    reply = std::move(replies[0]);
    return true;
}

bool Redis::Script(const std::string& source, const std::vector<std::string>& keys, const std::vector<std::string>& args,
                   Reply& reply) {
    std::string& digest = digests_[source];
    if (digest.empty()) digest = Sha1Hex(source);
    std::vector<std::string> call = {"EVALSHA", digest, std::to_string(keys.size())};
    call.insert(call.end(), keys.begin(), keys.end());
    call.insert(call.end(), args.begin(), args.end());
    if (!Command(call, reply)) return false;
    // NOSCRIPT means nothing has run yet, so a second attempt cannot apply the script twice. EVAL
    // also leaves the source cached, and the next call's hash is then found.
    if (!reply.IsError() || reply.text.rfind("NOSCRIPT", 0) != 0) return true;
    call[0] = "EVAL";
    call[1] = source;
    return Command(call, reply);
}

bool Redis::Blocking(const std::vector<std::string>& args, Reply& reply, int timeoutMs) {
    if (!Connect()) return false;
    // timeoutMs has to outlast the command's own wait, or the read gives up first and the
    // connection is dropped. That is also why the context is tested again before the usual timeout
    // is restored.
    redisSetTimeout(context_, Timeval(timeoutMs));
    const bool ok = Command(args, reply);
    if (context_) redisSetTimeout(context_, Timeval(timeoutMs_));
    return ok;
}

}  // namespace server
