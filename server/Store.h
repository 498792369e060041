#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

// What the service keeps, by what it is: every key is named in RedisStore.cpp.
struct Account {
    std::string id;
    std::string tokenHash;  // hex SHA-256 of the token's secret
    std::string name;
};

struct QueuedRun {
    std::string id;
    std::string account;
    std::string replay;  // the replay's bytes
    int score = 0;       // claimed
    int experience = 0;  // claimed
};

struct BoardEntry {
    int64_t rank = 0;  // from 1
    std::string account;
    std::string name;
    int64_t score = 0;
};

// A run's verdict and what it adds to its account's boards.
struct Verdict {
    std::string state;   // "verified", "rejected" or "unverifiable"
    std::string reason;  // why not verified
    int score = 0;
    int experience = 0;  // the pick-ups', as claimed and replayed
    int64_t pay = 0;     // the experience the run paid, by the game's rule: what the level counts
};

// A request's first trip to the store: its bucket's use counted and, when it names one, the
// account of its token read. No hits: the store is down.
struct Arrival {
    std::optional<int64_t> hits;
    std::optional<Account> account;  // nullopt: none named, or no such account
};

// A rate limit: at most `most` uses of the bucket in each window of windowSeconds.
struct Limit {
    std::string bucket;
    int most = 0;
    int windowSeconds = 60;
};

// What became of a posted run.
struct Posting {
    enum class Outcome { Queued, OverLimit, Down } outcome = Outcome::Down;
    std::string id;  // the run's, when queued
};

// One connection's worth of the service's state. Every call may fail (the store is down):
// nullopt or false then, and nothing half-written.
class Store {
public:
    virtual ~Store() = default;

    virtual std::optional<std::string> NewId(const std::string& kind) = 0;
    virtual bool CreateAccount(const Account& account) = 0;
    // Counts one use of the bucket in the current window of windowSeconds and, when account is
    // not "", reads that account, in one trip.
    virtual Arrival Arrive(const std::string& bucket, int windowSeconds, const std::string& account) = 0;
    virtual bool Reachable() = 0;

    // Counts one more use of the bucket in the current window of windowSeconds; the count, with
    // this use, or nullopt when the store is down.
    virtual std::optional<int64_t> Hit(const std::string& bucket, int windowSeconds) = 0;

    // Counts the post against the limit and, within it, queues the run under a new id (run.id
    // is not read), in one trip: a refused post queues nothing.
    virtual Posting QueueRun(const QueuedRun& run, const Limit& limit) = 0;
    // The run's account and state; nullopt when there is no such run.
    virtual std::optional<std::map<std::string, std::string>> Run(const std::string& id) = 0;

    virtual std::optional<std::vector<BoardEntry>> Top(const std::string& board, int count) = 0;
    // The account's place on the board; an entry of rank 0 when it has none there.
    virtual std::optional<BoardEntry> Place(const std::string& board, const std::string& account) = 0;
    // The best verified run's replay bytes on the hiscore board; "" when there is none.
    virtual std::optional<std::string> BestReplay(const std::string& account) = 0;

    virtual std::optional<std::map<std::string, int64_t>> Achievements(const std::string& account) = 0;
    virtual std::optional<int64_t> AddSteps(const std::string& account, const std::string& achievement,
                                            int64_t steps, int64_t most) = 0;
};

}  // namespace server
