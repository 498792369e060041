#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/Services.h"
#include "platform/games/GamesClient.h"

namespace host::web {

// The games server as the page's games service and run poster (games::GamesClient), over the
// page's fetch: a call only starts a fetch, and its answer comes back between frames through the
// ServiceQueue, so a silent server costs no frame time. The account and the runs not posted yet
// are kept in the page's storage (GamesPage.h), so a reload keeps the token and runs played
// offline are posted when the server answers again.
class FetchGamesService final : public GamesService, public RunPoster {
public:
    FetchGamesService(games::ClientOptions options, ServiceQueue& queue, long timeoutMs = 5000);
    ~FetchGamesService() override;
    FetchGamesService(const FetchGamesService&) = delete;
    FetchGamesService& operator=(const FetchGamesService&) = delete;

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

    // The page's answer to fetch `id`: its status, or 0 with why in `body`. An answer to a fetch
    // this service did not start (or no longer waits for) is ignored.
    void Answer(uint32_t id, long status, std::string body);
    // Posts the runs kept (the page calls it now and then, and when the network is back).
    void Retry() { client_->PostQueued(); }

    size_t QueuedRuns() const { return client_->QueuedRuns(); }
    std::string LastError() const { return client_->LastError(); }

private:
    class Fetch;
    class PageStore;

    ServiceQueue& queue_;
    bool signedIn_ = false;  // as the last delivered sign-in left it
    std::unique_ptr<Fetch> fetch_;
    std::unique_ptr<PageStore> store_;
    std::unique_ptr<games::GamesClient> client_;
};

}  // namespace host::web
