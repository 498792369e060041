#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/Services.h"
#include "platform/redis/NameLookup.h"
#include "platform/redis/RedisEndpoint.h"

namespace host {

struct RedisTimings {
    std::chrono::milliseconds connect{1500};
    std::chrono::milliseconds command{1500};
    std::chrono::milliseconds firstBackoff{250};  // after a failure, before the next connect
    std::chrono::milliseconds maxBackoff{15000};
    size_t maxWaiting = 64;  // requests beyond this fail at once rather than pile up
    ReplyLimits limits;
    NameResolver resolve = StartNameLookup;  // how the server's name is looked up
};

// Boards and achievements shared by every player of one Redis server. A board is a sorted set
// keeping each player's best; achievements are a hash per player; names a hash of all players.
// The network work runs on one worker thread; the game's calls only queue it, and the answers
// come back through the ServiceQueue. A server that is down, refuses, or does not answer within
// the command timeout makes the requests fail; the worker reconnects on a later request after a
// growing pause.
class RedisGamesService final : public GamesService {
public:
    RedisGamesService(RedisEndpoint endpoint, std::string playerId, std::string playerName, ServiceQueue& queue,
                      RedisTimings timings = {});
    // Never waits on the network: the request in flight fails at once, the rest are dropped.
    ~RedisGamesService() override;
    RedisGamesService(const RedisGamesService&) = delete;
    RedisGamesService& operator=(const RedisGamesService&) = delete;

    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(std::function<void(bool)> done) override;
    void ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
    void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) override;
    void LoadTopScores(const std::string& board, int count,
                       std::function<void(bool, std::vector<ScoreEntry>)> done) override;
    void LoadPlayerScore(const std::string& board,
                         std::function<void(bool, std::optional<ScoreEntry>)> done) override;
    // The game's own leaderboard screen shows the boards; there is no service screen.
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}

    // The latest failure as one line ("" after a success); it names the server, never the password.
    std::string LastError() const;
    const RedisEndpoint& Endpoint() const { return endpoint_; }

    // Scores are kept as doubles by the server: larger values would not come back exact.
    static constexpr int64_t kMaxScore = int64_t(1) << 53;

private:
    class Connection;
    using Job = std::function<void(Connection&)>;

    // Queues a job for the worker; false when too many are waiting.
    bool Enqueue(Job job);
    // Sends a write whose answer is a number; `answer` hears whether it was stored.
    void Store(std::vector<std::string> words, std::function<void(bool)> answer);
    void Run();
    // Records a request's outcome; false once the game is closing: the answer must not reach it.
    bool Note(const std::string& failure);

    const RedisEndpoint endpoint_;
    const std::string playerId_;
    const std::string playerName_;
    ServiceQueue& queue_;
    const RedisTimings timings_;
    bool signedIn_ = false;  // the game thread's view, set by delivered sign-ins

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::string lastError_;
    bool outageReported_ = false;
    // Written once at shutdown: it ends every wait of the worker on the server.
    struct WakePipe {
        int readEnd = -1;
        int writeEnd = -1;
        WakePipe();
        ~WakePipe();
    } wakePipe_;
    std::thread worker_;  // last: starts once everything above is in place
};

}  // namespace host
