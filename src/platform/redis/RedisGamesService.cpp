/*
 * Keeps scores, achievement steps and player names in Redis, with one worker thread doing the
 * network calls. A public call wraps its callback with queue_.Later, checks its arguments and the
 * sign-in, then queues a job; Run hands each job the Connection, which connects and authenticates
 * on demand and pauses after failures. A job checks the shape of each reply, passes the outcome to
 * Note, and answers only if Note allows it. SignIn has to succeed before the other calls do
 * anything but answer false. mutex_ guards the jobs, stopping_ and the error state.
 */
#include "platform/redis/RedisGamesService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "host/PlayerName.h"
#include "platform/redis/RedisLink.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// Each board is a sorted set of scores by player id, each player has a hash of achievement steps,
// and a single hash holds the names by player id. Changing a prefix leaves what is already stored
// out of reach.
constexpr const char* kBoardKey = "tablerally:board:";
constexpr const char* kAchievementsKey = "tablerally:achievements:";
constexpr const char* kNamesKey = "tablerally:players";

// These three accept null, so a missing reply simply has none of the types.
bool IsInteger(const redisReply* r) { return r && r->type == REDIS_REPLY_INTEGER; }
bool IsString(const redisReply* r) { return r && r->type == REDIS_REPLY_STRING; }
bool IsNil(const redisReply* r) { return r && r->type == REDIS_REPLY_NIL; }

// A whole decimal number and nothing else, as the server writes integers and integral scores.
bool ParseNumber(const redisReply* r, int64_t& out) {
    // The longest 64-bit value, "-9223372036854775808", has 20 characters. from_chars takes no
    // leading space or '+' and reports overflow instead of wrapping. On false, out may still have
    // changed: "12x" leaves 12 in it.
    if (!IsString(r) || r->len == 0 || r->len > 20) return false;
    const char* end = r->str + r->len;
    const auto [at, ec] = std::from_chars(r->str, end, out);
    return ec == std::errc() && at == end;
}

std::string Text(const redisReply* r) { return std::string(r->str, r->len); }

// A score as another game may have written it: an integer as it is; a fraction, a huge or an
// infinite number clamped into what the game shows; anything else is no score at all.
bool ParseScore(const redisReply* r, int64_t& out) {
    // A whole number too large for 64 bits fails here and is clamped by way of the floating-point
    // path below.
    if (ParseNumber(r, out)) {
        out = std::clamp(out, -RedisGamesService::kMaxScore, RedisGamesService::kMaxScore);
        return true;
    }
    if (!IsString(r) || r->len == 0 || r->len > 64) return false;
    std::string text(r->str, r->len);
    // Redis-style numbers may carry a '+', which from_chars does not accept.
    if (text[0] == '+') text.erase(0, 1);
    const bool negative = !text.empty() && text[0] == '-';
    if (text == "inf" || text == "-inf") {
        out = negative ? -RedisGamesService::kMaxScore : RedisGamesService::kMaxScore;
        return true;
    }
    double value = 0;
    const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (at != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) return false;
    if (ec == std::errc::result_out_of_range) value = negative ? -1e308 : 1e308;
    // Only NaN differs from itself; it has no place in an order of scores.
    if (value != value) return false;
    const double limit = static_cast<double>(RedisGamesService::kMaxScore);
    // The limits are compared before the cast, because casting a double outside the range of
    // int64_t is undefined. The cast drops the fraction: "3.7" gives 3 and "-3.7" gives -3.
    out = value >= limit ? RedisGamesService::kMaxScore : value <= -limit ? -RedisGamesService::kMaxScore
                                                                          : static_cast<int64_t>(value);
    return true;
}

// What a board row shows for a player: the name, or the account when the name is empty or missing.
std::string ShownName(const redisReply* name, const std::string& account) {
    // The name was stored by some client of the server, so it goes through CleanName again here.
    // The account gets the same treatment, and "?" keeps the row from being blank.
    std::string shown = IsString(name) ? CleanName(std::string_view(name->str, name->len)) : "";
    if (shown.empty()) shown = CleanName(account);
    return shown.empty() ? "?" : shown;
}

}  // namespace

// The worker's link to the server: connects when asked and not in a pause after a failure.
class RedisGamesService::Connection {
public:
    Connection(const RedisEndpoint& endpoint, const RedisTimings& timings, int wakeFd)
        : endpoint_(endpoint), timings_(timings), link_(wakeFd, timings.limits, timings.resolve) {}

    // A reply of the expected shape is the caller's to check; null on any failure (cause set).
    Reply Command(const std::vector<std::string>& words, std::string& cause) {
        // Null means no usable answer. A key or field that does not exist is different: it comes
        // back as a reply of type NIL, which the jobs test for.
        if (!Ready(cause)) return nullptr;
        Reply reply = link_.Exchange(words, timings_.command, cause);
        if (!reply) {
            Fail();
            return nullptr;
        }
        // The exchange itself worked, so the link stays open and no pause begins; only this
        // command failed.
        if (reply->type == REDIS_REPLY_ERROR) {
            cause = "the server refused " + words.front() + ": " + Text(reply.get());
            return nullptr;
        }
        return reply;
    }

    // The reply had a shape the game does not understand: the link is not trusted further.
    void Fail() {
        link_.Close();
        // The pause uses the present backoff, and the next one is doubled up to the maximum. With
        // a first backoff of 1 s and a maximum of 5 s, failures in a row pause for 1, 2, 4, 5 and
        // 5 s.
        pauseUntil_ = Clock::now() + backoff_;
        backoff_ = std::min(backoff_ * 2, timings_.maxBackoff);
    }

private:
    bool Ready(std::string& cause) {
        if (link_.Open()) return true;
        // Fails at once without calling Fail, so that calls made during the pause neither lengthen
        // it nor hold up the worker.
        if (Clock::now() < pauseUntil_) {
            cause = "waiting to reconnect";
            return false;
        }
        if (!link_.Connect(endpoint_, timings_.connect, cause)) {
            Fail();
            return false;
        }
        if (!Authenticate(cause)) return false;
        // Reset only after both connecting and AUTH have worked; a server that accepts connections
        // but refuses the credentials keeps backing off.
        backoff_ = timings_.firstBackoff;
        return true;
    }

    bool Authenticate(std::string& cause) {
        if (endpoint_.password.empty()) return true;
        std::vector<std::string> words = {"AUTH"};
        // AUTH takes either the password alone, for the default user, or the user and then the
        // password.
        if (!endpoint_.user.empty()) words.push_back(endpoint_.user);
        words.push_back(endpoint_.password);
        std::string failure;
        const Reply reply = link_.Exchange(words, timings_.command, failure);
        if (reply && reply->type == REDIS_REPLY_STATUS) return true;
        // The server's words, not ours: they never echo the password.
        cause = !reply ? "no answer to AUTH: " + failure
                       : reply->type == REDIS_REPLY_ERROR ? "the server refused the credentials: " + Text(reply.get())
                                                          : "an odd answer to AUTH";
        Fail();
        return false;
    }

    // References to the service's own members: the Connection lives on the worker's stack, and the
    // service joins the worker before those members go.
    const RedisEndpoint& endpoint_;
    const RedisTimings& timings_;
    RedisLink link_;
    Clock::time_point pauseUntil_{};
    std::chrono::milliseconds backoff_ = timings_.firstBackoff;
};

// The thread may enter Run before the constructor has finished, so the members Run uses must be
// declared before worker_.
RedisGamesService::RedisGamesService(RedisEndpoint endpoint, std::string playerId, std::string playerName,
                                     ServiceQueue& queue, RedisTimings timings)
    : endpoint_(std::move(endpoint)), playerId_(std::move(playerId)), playerName_(CleanName(playerName)),
      queue_(queue), timings_(timings), worker_([this] { Run(); }) {}

RedisGamesService::WakePipe::WakePipe() {
    int fds[2];
    // If this fails, both ends keep their initial values. Non-blocking, so that a write to the
    // pipe cannot stall the thread that closes the game.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd = fds[0];
        writeEnd = fds[1];
    }
}

RedisGamesService::WakePipe::~WakePipe() {
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
}

RedisGamesService::~RedisGamesService() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before the pipe is written, so that a request cut short by it finds stopping_ true
        // in Note and stays silent. Jobs still waiting are dropped without an answer.
        stopping_ = true;
        jobs_.clear();
    }
    // The pipe stays readable: the request in flight and any wait after it end at once.
    const char byte = 1;
    if (write(wakePipe_.writeEnd, &byte, 1) < 0) {}
    // The pipe ends a wait on the network, this ends a wait for jobs; the worker may be in either.
    wake_.notify_all();
    worker_.join();
}

bool RedisGamesService::Enqueue(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The job being run does not count towards maxWaiting. On false the job is gone, and the
        // caller has to answer the game itself.
        if (stopping_ || jobs_.size() >= timings_.maxWaiting) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void RedisGamesService::Run() {
    // Created on the worker and passed only to jobs it runs, so the link needs no lock.
    Connection connection(endpoint_, timings_, wakePipe_.readEnd);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run without the lock: the job takes mutex_ in Note, and the game must be able to queue
        // more meanwhile.
        job(connection);
    }
}

// Records the outcome of a job; empty text means success, so a failure has to come with a cause.
// False tells the job not to answer. Two failures followed by a success print two lines: the first
// failure, and that the service is back.
bool RedisGamesService::Note(const std::string& failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;  // a request cut short by the closing game is no outage, and unanswered
    if (failure.empty()) {
        if (outageReported_) std::fprintf(stderr, "tablerally: games service %s is back\n", endpoint_.Describe().c_str());
        outageReported_ = false;
        lastError_.clear();
        return true;
    }
    // Updated on each failure, also on those that are not printed, so LastError gives the latest
    // cause.
    lastError_ = "tablerally: games service " + endpoint_.Describe() + ": " + failure;
    // Once per outage: a game that posts every run must not fill the terminal.
    if (!outageReported_) std::fprintf(stderr, "%s\n", lastError_.c_str());
    outageReported_ = true;
    return true;
}

std::string RedisGamesService::LastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

// Sends one write command whose reply is an integer. The integer itself is ignored: ZADD gives 0
// when the score did not change, and that is a success too. answer must already be wrapped by
// queue_.Later, since it is called on the worker.
void RedisGamesService::Store(std::vector<std::string> words, std::function<void(bool)> answer) {
    const bool queued = Enqueue([this, words = std::move(words), answer](Connection& c) {
        std::string cause;
        const Reply r = c.Command(words, cause);
        const bool ok = r && IsInteger(r.get());
        if (r && !ok) {
            // Names the command only, not its arguments.
            cause = "an odd answer to " + words.front();
            c.Fail();
        }
        if (!Note(ok ? "" : cause)) return;
        answer(ok);
    });
    // answer was copied into the job, not moved, so it can still be called when the job was
    // refused.
    if (!queued) answer(false);
}

void RedisGamesService::SignIn(std::function<void(bool)> done) {
    // The signed-in state changes on the game thread, when the answer is delivered.
    Store({"HSET", kNamesKey, playerId_, playerName_}, queue_.Later(std::function<void(bool)>(
                                                           [this, done = std::move(done)](bool ok) {
                                                               // The latest result wins: a repeated sign-in that
                                                               // fails makes the other calls answer false again.
                                                               signedIn_ = ok;
                                                               if (done) done(ok);
                                                           })));
}

void RedisGamesService::ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) {
    auto answer = queue_.Later(std::move(done));
    // Even an immediate refusal goes through the wrapped answer, so it reaches the game the same
    // way as a real one.
    if (!signedIn_ || value < -kMaxScore || value > kMaxScore) return answer(false);
    // GT keeps the player's best: a lower score leaves it as it was.
    Store({"ZADD", kBoardKey + board, "GT", std::to_string(value), playerId_}, answer);
}

void RedisGamesService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
    auto answer = queue_.Later(std::move(done));
    if (!signedIn_ || steps < 0) return answer(false);
    // The server does the adding, so increments from several clients sum up. Sending one twice
    // would count it twice, and Store does not resend.
    Store({"HINCRBY", kAchievementsKey + playerId_, id, std::to_string(steps)}, answer);
}

void RedisGamesService::LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) {
    auto answer = queue_.Later(std::move(done));
    if (!signedIn_) return answer(false, 0);
    const bool queued = Enqueue([this, id, answer](Connection& c) {
        std::string cause;
        const Reply r = c.Command({"HGET", kAchievementsKey + playerId_, id}, cause);
        int64_t steps = 0;
        // Nil is a success with 0 steps: the player has made no progress on this achievement yet.
        // Text that is no number, or a negative count, is an odd answer.
        const bool ok = r && (IsNil(r.get()) || (ParseNumber(r.get(), steps) && steps >= 0));
        if (r && !ok) {
            cause = "an odd answer to HGET";
            c.Fail();
        }
        if (!Note(ok ? "" : cause)) return;
        answer(ok, ok ? steps : 0);
    });
    if (!queued) answer(false, 0);
}

void RedisGamesService::LoadTopScores(const std::string& board, int count,
                                      std::function<void(bool, std::vector<ScoreEntry>)> done) {
    auto answer = queue_.Later(std::move(done));
    // Only the upper end is clamped; a count below 1 is refused on the next line, so count - 1 is
    // never negative.
    count = std::min(count, kMaxPage);
    if (!signedIn_ || count < 1) return answer(false, {});
    const bool queued = Enqueue([this, board, count, answer](Connection& c) {
        std::string cause;
        std::vector<ScoreEntry> top;
        // Both ends of the range are included: a count of 10 asks for 0 to 9 and brings at most 20
        // elements, as each member is followed by its score.
        const Reply r = c.Command({"ZREVRANGE", kBoardKey + board, "0", std::to_string(count - 1), "WITHSCORES"}, cause);
        bool ok = r && r->type == REDIS_REPLY_ARRAY && r->elements % 2 == 0 &&
                  r->elements <= 2 * static_cast<size_t>(count);
        for (size_t k = 0; ok && k < (r ? r->elements : 0); k += 2) {
            ScoreEntry e;
            ok = IsString(r->element[k]) && IsString(r->element[k + 1]);
            // One entry no game could have written hides itself, not the board.
            if (!ok || !ParseScore(r->element[k + 1], e.value)) continue;
            // Member and score sit at k and k + 1; the score was parsed into e.value above.
            e.userId = Text(r->element[k]);
            // Counted from the position in the reply, so k = 4 is rank 3. A hidden entry still
            // uses up its rank, and the rows after it keep theirs.
            e.rank = static_cast<int64_t>(k / 2 + 1);
            top.push_back(e);
        }
        if (r && !ok) cause = "an odd answer to ZREVRANGE";
        // HMGET needs at least one field, so an empty board skips it and answers with an empty
        // list.
        if (ok && !top.empty()) {
            std::vector<std::string> words = {"HMGET", kNamesKey};
            for (const ScoreEntry& e : top) words.push_back(e.userId);
            const Reply names = c.Command(words, cause);
            // HMGET gives one element per field in the order asked, nil where there is none, so
            // names->element[k] belongs to top[k]. Any other length would put names on the wrong
            // rows.
            ok = names && names->type == REDIS_REPLY_ARRAY && names->elements == top.size();
            for (size_t k = 0; ok && k < top.size(); ++k) {
                const redisReply* name = names->element[k];
                ok = IsString(name) || IsNil(name);
                // A player who never signed in under a name shows the account.
                if (ok) top[k].userName = ShownName(name, top[k].userId);
            }
            if (names && !ok) cause = "an odd answer to HMGET";
        }
        if (!ok && r) c.Fail();
        if (!Note(ok ? "" : cause)) return;
        // A failure half way through gives an empty list, not the rows collected so far.
        answer(ok, ok ? top : std::vector<ScoreEntry>{});
    });
    if (!queued) answer(false, {});
}

void RedisGamesService::LoadPlayerScore(const std::string& board,
                                        std::function<void(bool, std::optional<ScoreEntry>)> done) {
    auto answer = queue_.Later(std::move(done));
    if (!signedIn_) return answer(false, std::nullopt);
    const bool queued = Enqueue([this, board, answer](Connection& c) {
        std::string cause;
        const std::string key = kBoardKey + board;
        const Reply rank = c.Command({"ZREVRANK", key, playerId_}, cause);
        // Asked only once the rank has an answer, so that cause keeps the first failure.
        const Reply score = rank ? c.Command({"ZSCORE", key, playerId_}, cause) : nullptr;
        std::optional<ScoreEntry> own;
        bool ok = rank && score;
        // ZREVRANK counts from 0 with the highest score first, so an integer 0 becomes rank 1.
        if (ok && IsInteger(rank.get()) && rank->integer >= 0) {
            ScoreEntry e{playerId_, playerName_, 0, rank->integer + 1};
            ok = ParseScore(score.get(), e.value);
            own = e;
        } else if (ok) {
            // Both must be nil: the job then succeeds and answers with no entry, which the game
            // can tell from a failure.
            ok = IsNil(rank.get()) && IsNil(score.get());  // no score on this board yet
        }
        if (rank && score && !ok) {
            cause = "an odd answer to ZREVRANK or ZSCORE";
            c.Fail();
        }
        if (!Note(ok ? "" : cause)) return;
        // own may be set even when its score could not be read, so it is handed over only when ok.
        answer(ok, ok ? own : std::nullopt);
    });
    if (!queued) answer(false, std::nullopt);
}

}  // namespace host
