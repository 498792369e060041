#pragma once
#include <memory>

#include "Redis.h"
#include "Store.h"

namespace server {

// The keys, all under "tr:":
//   tr:ids:account, tr:ids:run            counters that hand out ids
//   tr:account:ID                          hash: token_sha256, name
//   tr:account:ID:achievements             hash: steps by achievement
//   tr:account:ID:totals                   hash: best, best_run, experience, shots (verified runs only)
//   tr:run:ID                              hash: account, state, score, experience, replay, reason
//   tr:runs:queue                          stream of run ids, read by the group "verifiers"
//   tr:board:hiscore|level|shots           sorted sets of account ids by verified score
//   tr:names                               hash: account id -> name
//   tr:limit:BUCKET:WINDOW                 rate-limit counters, expiring
class RedisStore final : public Store {
public:
    explicit RedisStore(RedisAddress address) : redis_(std::move(address)) {}

    std::optional<std::string> NewId(const std::string& kind) override;
    bool CreateAccount(const Account& account) override;
    Arrival Arrive(const std::string& bucket, int windowSeconds, const std::string& account) override;
    bool Reachable() override;
    std::optional<int64_t> Hit(const std::string& bucket, int windowSeconds) override;
    Posting QueueRun(const QueuedRun& run, const Limit& limit) override;
    std::optional<std::map<std::string, std::string>> Run(const std::string& id) override;
    std::optional<std::vector<BoardEntry>> Top(const std::string& board, int count) override;
    std::optional<BoardEntry> Place(const std::string& board, const std::string& account) override;
    std::optional<std::string> BestReplay(const std::string& account) override;
    std::optional<std::map<std::string, int64_t>> Achievements(const std::string& account) override;
    std::optional<int64_t> AddSteps(const std::string& account, const std::string& achievement, int64_t steps,
                                    int64_t most) override;

    // The verifiers' side of the queue.
    struct Message {
        std::string id;   // the stream entry's
        std::string run;  // the run's id
    };
    bool EnsureGroup();
    // The run as it was queued; an empty inner optional when there is no such run.
    std::optional<std::optional<QueuedRun>> Queued(const std::string& id);
    // The next run for this consumer: first one another consumer left pending longer than
    // claimAfterMs (it died), else a new one, waiting up to blockMs. False when the store is down.
    bool Next(const std::string& consumer, int claimAfterMs, int blockMs, std::optional<Message>& message);
    // Writes the verdict, the boards and the acknowledgement in one transaction, once: a run
    // already settled is only acknowledged.
    bool Settle(const Message& message, const Verdict& verdict);

    const std::string& LastError() const { return redis_.LastError(); }

private:
    Redis redis_;
};

// The level board's entry for an account's experience: the level the game shows for it, up to
// the board's top.
int LevelFor(int64_t experience);

}  // namespace server
