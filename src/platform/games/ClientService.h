#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/Services.h"
#include "platform/games/GamesClient.h"

namespace host::games {

// A GamesClient as the game's games service and run poster: each call goes to the client where
// it lives (OnClient: at once in a page, on the service thread in the window) and each answer
// comes back through the game's ServiceQueue, between frames.
class ClientService : public GamesService, public RunPoster, public ReplayLibrary {
public:
    explicit ClientService(ServiceQueue& queue) : queue_(queue) {}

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

protected:
    // Runs `call` on the client; `refused()` instead when too much waits for it. A run is never
    // refused (`always`): runs come one a minute at most.
    virtual void OnClient(std::function<void(GamesClient&)> call, std::function<void()> refused, bool always) = 0;

private:
    ServiceQueue& queue_;
    bool signedIn_ = false;  // as the last delivered sign-in left it
};

}  // namespace host::games
