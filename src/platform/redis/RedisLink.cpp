/*
 * Carries Redis commands over a non-blocking TCP socket and hands back parsed replies. Connect has
 * to succeed before Exchange, which formats the words, passes them to Send, then reads into
 * received_ until ScanReply finds one whole reply there. Connect, Send and the read loop all block
 * in Wait alone, so one deadline and one wake descriptor govern them. Bytes beyond a reply stay in
 * received_ for the next Exchange, while Close throws them away with the socket.
 */
#include "platform/redis/RedisLink.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace host {
namespace {

// Arrays may open at depths 0, 1 and 2; a non-null one at depth 3 is refused, which bounds the
// recursion in ScanFrom.
constexpr int kMaxDepth = 3;
constexpr size_t kMaxLine = 64 * 1024;  // a status or error line

// A number as the server writes one (and the parser reads): an optional '-', no '+', no
// leading zero, within 64 bits.
bool StrictInteger(const char* first, const char* last, long long& out) {
    // Leading zeros and "-0" have to be refused here because from_chars would accept them: "0" and
    // "-5" pass, "007", "-0", "-" and an empty range do not.
    const char* digits = first + (first < last && *first == '-' ? 1 : 0);
    if (digits == last || (*digits == '0' && (last - digits > 1 || digits != first))) return false;
    const auto [stop, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && stop == last;
}

// -1 bad, 0 partial, else the offset after the reply starting at `at`.
long long ScanFrom(const std::string& b, size_t at, int depth, const ReplyLimits& limits) {
    if (at >= b.size()) return 0;
    const char type = b[at];
    if (type != '+' && type != '-' && type != ':' && type != '$' && type != '*') return -1;
    const size_t end = b.find("\r\n", at + 1);
    // Without a line end the reply is merely partial, unless the unfinished line has already
    // outgrown kMaxLine.
    if (end == std::string::npos) return b.size() - at > kMaxLine ? -1 : 0;
    const char* first = b.data() + at + 1;
    const char* last = b.data() + end;
    const size_t next = end + 2;
    if (type == '+' || type == '-') return static_cast<long long>(next);
    long long n = 0;
    if (!StrictInteger(first, last, n)) return -1;
    if (type == ':') return static_cast<long long>(next);
    if (n < -1) return -1;
    // A length of -1 is the protocol's null string or null array: no body follows, so the reply
    // ends with its header line.
    if (n == -1) return static_cast<long long>(next);
    if (type == '$') {
        // Checking the length before it enters the sums below keeps a huge announced size from
        // overflowing them.
        if (static_cast<unsigned long long>(n) > limits.maxBytes) return -1;
        if (b.size() < next + static_cast<size_t>(n) + 2) return 0;
        if (b.compare(next + static_cast<size_t>(n), 2, "\r\n") != 0) return -1;
        // For "$3\r\nabc\r\n" the header ends at 4, and 4 + 3 + 2 gives 9.
        return static_cast<long long>(next + static_cast<size_t>(n) + 2);
    }
    if (type != '*' || n > limits.maxElements || depth >= kMaxDepth) return -1;
    size_t position = next;
    // Each element starts where the previous one ended: "*2\r\n:1\r\n:2\r\n" moves position from 4
    // to 8 to 12. A partial or bad element decides the result for the whole array.
    for (long long k = 0; k < n; ++k) {
        const long long after = ScanFrom(b, position, depth + 1, limits);
        if (after <= 0) return after;
        position = static_cast<size_t>(after);
    }
    return static_cast<long long>(position);
}

std::string Seconds(std::chrono::milliseconds timeout) {
    // Tenths are cut, not rounded: 1500 ms reads "1.5 s" and 1999 ms reads "1.9 s".
    const long long ms = timeout.count();
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

}  // namespace

long long ScanReply(const std::string& bytes, const ReplyLimits& limits) {
    const long long n = ScanFrom(bytes, 0, 0, limits);
    // An incomplete reply may not grow past maxBytes either; otherwise an array of many small
    // items could keep the buffer growing while it stayed partial.
    return n == 0 && bytes.size() > limits.maxBytes ? -1 : n;
}

bool RedisLink::Wait(int fd, short events, Clock::time_point deadline, std::chrono::milliseconds timeout,
                     std::string& cause) {
    for (;;) {
        // The time left is worked out anew on each pass, so interrupted polls cannot stretch the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            cause = "no answer within " + Seconds(timeout);
            return false;
        }
        pollfd fds[2] = {{fd, events, 0}, {wakeFd_, POLLIN, 0}};
        // The cast above drops fractions of a millisecond; adding one makes poll sleep past the
        // deadline instead of spinning just before it.
        const int n = poll(fds, 2, static_cast<int>(left.count()) + 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cause = std::string("cannot wait for the server: ") + std::strerror(errno);
            return false;
        }
        // The wake descriptor is looked at first, so closing wins even when the server's answer is
        // ready too.
        if (fds[1].revents) {
            cause = "the game is closing";
            return false;
        }
        // Errors and hang-ups count as ready as well; the caller's next socket call then reports
        // the actual reason.
        if (fds[0].revents) return true;
    }
}

bool RedisLink::Connect(const RedisEndpoint& endpoint, std::chrono::milliseconds timeout, std::string& cause) {
    Close();
    // One deadline covers the lookup and all the addresses together, so a slow first address
    // leaves less time for the next.
    const auto deadline = Clock::now() + timeout;
    // The name's lookup has the connection's deadline too, and ends when the game closes.
    const std::unique_ptr<NameLookup> lookup = resolve_(endpoint.host, endpoint.port, cause);
    const addrinfo* found = nullptr;
    if (lookup && Wait(lookup->Fd(), POLLIN, deadline, timeout, cause)) found = lookup->Result(cause);
    if (!found) {
        cause = "cannot find " + endpoint.host + ": " + cause;
        return false;
    }
    cause = "cannot connect: no address";
    for (const addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        // Non-blocking mode makes connect return at once with EINPROGRESS, which leaves the
        // waiting to Wait and its deadline.
        fd_ = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0) continue;
        int error = connect(fd_, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS && Wait(fd_, POLLOUT, deadline, timeout, cause)) {
            // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded,
            // with 0 for a connection.
            socklen_t size = sizeof error;
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
        } else if (error == EINPROGRESS) {
            cause = "cannot connect: " + cause;
            // The value -1 marks a failed wait whose cause is already written: the errno text
            // below is skipped, yet the socket is still closed.
            error = -1;
        }
        if (error > 0) cause = std::string("cannot connect: ") + std::strerror(error);
        // Close puts fd_ back to -1, which lets the loop go on to the next address.
        if (error != 0) Close();
    }
    if (fd_ < 0) return false;
    const int one = 1;
    // Commands are small and each waits for its reply, so Nagle's algorithm would only risk
    // delaying them.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool RedisLink::Send(const std::string& bytes, Clock::time_point deadline, std::chrono::milliseconds timeout,
                     std::string& cause) {
    // The socket may take just a part: if 60 of 100 bytes go out, the next pass sends the 40 from
    // offset 60.
    for (size_t sent = 0; sent < bytes.size();) {
        if (!Wait(fd_, POLLOUT, deadline, timeout, cause)) return false;
        // MSG_NOSIGNAL turns a broken connection into an EPIPE error; a SIGPIPE would by default
        // end the process.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n < 0) {
            cause = std::string("cannot send: ") + std::strerror(errno);
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

Reply RedisLink::Exchange(const std::vector<std::string>& words, std::chrono::milliseconds timeout,
                          std::string& cause) {
    if (fd_ < 0) {
        cause = "not connected";
        return nullptr;
    }
    const auto deadline = Clock::now() + timeout;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    // Lengths travel beside the pointers, so a word may contain zero bytes. The pointers reach
    // into `words`, which must stay unchanged until the command is formatted.
    for (const std::string& w : words) {
        argv.push_back(w.data());
        lengths.push_back(w.size());
    }
    char* formatted = nullptr;
    const int length = redisFormatCommandArgv(&formatted, static_cast<int>(argv.size()), argv.data(), lengths.data());
    if (length < 0) {
        cause = "out of memory";
        return nullptr;
    }
    // Copying the command lets hiredis's buffer be freed here, before any of the early returns
    // below.
    const std::string command(formatted, static_cast<size_t>(length));
    redisFreeCommand(formatted);
    if (!Send(command, deadline, timeout, cause)) return nullptr;
    for (;;) {
        // The buffer is scanned before the first read, since bytes kept from an earlier read may
        // already begin this reply.
        const long long size = ScanReply(received_, limits_);
        if (size < 0) {
            cause = "a reply larger than " + std::to_string(limits_.maxBytes >> 20) + " MiB or " +
                    std::to_string(limits_.maxElements) + " items, or not a reply";
            return nullptr;
        }
        if (size > 0) break;
        if (!Wait(fd_, POLLIN, deadline, timeout, cause)) return nullptr;
        char chunk[16384];
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        // Zero bytes from recv means the server ended the stream, so errno holds no reason for it.
        if (n <= 0) {
            cause = n == 0 ? "the server closed the connection" : std::string("cannot read: ") + std::strerror(errno);
            return nullptr;
        }
        received_.append(chunk, static_cast<size_t>(n));
    }
    // Only a whole reply within the limits reaches the parser.
    const size_t size = static_cast<size_t>(ScanReply(received_, limits_));
    // A fresh reader for each reply keeps parser state from carrying over after a failure.
    redisReader* reader = redisReaderCreate();
    void* parsed = nullptr;
    const bool ok = reader && redisReaderFeed(reader, received_.data(), size) == REDIS_OK &&
                    redisReaderGetReply(reader, &parsed) == REDIS_OK && parsed;
    if (reader) redisReaderFree(reader);
    // Just the measured reply is removed, whether or not it parsed; later bytes keep their place
    // in line.
    received_.erase(0, size);
    if (!ok) {
        if (parsed) freeReplyObject(parsed);
        cause = "a reply the game cannot read";
        return nullptr;
    }
    // A server's error reply also arrives here as a non-null Reply, so callers must check its
    // type.
    return Reply(static_cast<redisReply*>(parsed));
}

void RedisLink::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    received_.clear();
}

}  // namespace host
