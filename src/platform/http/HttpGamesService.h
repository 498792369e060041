#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/games/ClientService.h"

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

// The games server as the game's games service and run poster (games::ClientService), over
// HTTP(S) with libcurl on one worker thread: the game's calls only queue work, and every answer
// comes back through the ServiceQueue, so a silent server costs no frame time. The token is kept
// in the data dir's `games-token` (mode 0600) and each finished run in `games-runs/` until the
// server has taken it, so runs played offline are posted once the server answers.
class HttpGamesService final : public games::ClientService {
public:
    HttpGamesService(HttpGamesOptions options, ServiceQueue& queue);
    // Gives what is still asked two seconds (a request in flight its timeout); the runs not
    // posted by then are kept in the data dir for the next start.
    ~HttpGamesService() override;
    HttpGamesService(const HttpGamesService&) = delete;
    HttpGamesService& operator=(const HttpGamesService&) = delete;

    // Runs in the data dir's queue, not posted yet (for tests and the console).
    size_t QueuedRuns() const;
    // Blocks until the worker has nothing left to do (tests).
    void WaitIdle();
    std::string LastError() const;

private:
    class Curl;
    class DataDir;
    using Job = std::function<void()>;
    void OnClient(std::function<void(games::GamesClient&)> call, std::function<void()> refused, bool always) override;
    // A call of the game's on the worker; false when too many wait.
    bool Enqueue(Job job, bool always = false);
    void Work();

    HttpGamesOptions options_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::string error_;

    // The worker's own.
    std::unique_ptr<Curl> curl_;
    std::unique_ptr<DataDir> dir_;
    std::unique_ptr<games::GamesClient> client_;
    std::thread worker_;
};

}  // namespace host
