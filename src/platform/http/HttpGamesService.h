#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/Services.h"

namespace host {

struct HttpGamesOptions {
    std::string baseUrl;  // http://127.0.0.1:PORT/ or https://host/
    std::string dataDir;  // the token (mode 0600) and the runs not posted yet
    std::string name;     // the name chosen at sign-up; "" lets the server name the player
    // The game's board and achievement ids to the server's names.
    std::map<std::string, std::string> boards;
    std::map<std::string, std::string> achievements;
    size_t mostQueuedRuns = 32;  // runs kept while the server cannot be reached; oldest dropped
    long timeoutMs = 5000;
    long retryMs = 30000;        // between tries to post what is queued
    size_t maxWaiting = 64;      // requests beyond this fail at once rather than pile up
};

// The games server as the game's games service and run poster, over HTTP(S) with libcurl on one
// worker thread: the game's calls only queue work, and every answer comes back through the
// ServiceQueue, so a silent server costs no frame time. Sign-in makes the account on first use
// and keeps its token in the data dir. Each finished run is written to the data dir's queue
// first and posted from there, so runs played offline are posted once the server answers.
class HttpGamesService final : public GamesService, public RunPoster, public ReplayLibrary {
public:
    HttpGamesService(HttpGamesOptions options, ServiceQueue& queue);
    // Gives what is still asked two seconds (a request in flight its timeout); the runs not
    // posted by then are kept in the data dir for the next start.
    ~HttpGamesService() override;
    HttpGamesService(const HttpGamesService&) = delete;
    HttpGamesService& operator=(const HttpGamesService&) = delete;

    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(std::function<void(bool)> done) override;
    // Boards count verified runs only: the server plays each posted run again instead.
    void ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
    void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) override;
    void LoadTopScores(const std::string& board, int count,
                       std::function<void(bool, std::vector<ScoreEntry>)> done) override;
    void LoadPlayerScore(const std::string& board, std::function<void(bool, std::optional<ScoreEntry>)> done) override;
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}

    void PostRun(std::string replay, int score, int experience) override;
    // The best verified run of the hiscore board's entry.
    void LoadBestRun(const std::string& userId, std::function<void(bool, std::string)> done) override;

    // Runs in the data dir's queue, not posted yet (for tests and the console).
    size_t QueuedRuns() const;
    // Blocks until the worker has nothing left to do (tests).
    void WaitIdle();
    std::string LastError() const;

private:
    class Link;
    using Job = std::function<void(Link&)>;
    bool Enqueue(Job job, bool always = false);
    void Work();
    bool EnsureAccount(Link& link);
    void PostQueued(Link& link);

    HttpGamesOptions options_;
    ServiceQueue& queue_;
    bool signedIn_ = false;  // as the last delivered sign-in left it

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::string error_;
    bool saidDropped_ = false;
    std::thread worker_;

    // The worker's own.
    std::string id_, token_;
};

}  // namespace host
