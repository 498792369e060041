#pragma once
#include <memory>
#include <string>

#include "host/Services.h"
#include "platform/sqlite/SqlitePrefStore.h"

namespace host {

// The games service of one local player, kept in the store's file beside the prefs: a best
// per board and steps per achievement. Signing in always works; results come at the next pump.
class LocalGamesService final : public GamesService {
public:
    static constexpr const char* kPlayerId = "local";
    static constexpr const char* kPlayerName = "Me";  // as the boards' own line names the player

    // Null with error set when its tables cannot be made.
    static std::unique_ptr<LocalGamesService> Open(SqlitePrefStore& store, ServiceQueue& queue, std::string& error);
    ~LocalGamesService() override;

    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(std::function<void(bool)> done) override;
    void ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
    void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) override;
    void LoadTopScores(const std::string& board, int count,
                       std::function<void(bool, std::vector<ScoreEntry>)> done) override;
    void LoadPlayerScore(const std::string& board,
                         std::function<void(bool, std::optional<ScoreEntry>)> done) override;
    // There is no service screen on the desktop: the game's own leaderboard screen is the one.
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}

private:
    struct Statements;
    LocalGamesService(SqlitePrefStore& store, ServiceQueue& queue, std::unique_ptr<Statements> statements);
    bool Write(sqlite3_stmt* statement, const std::string& key, int64_t number);
    // SQLITE_ROW with the value, SQLITE_DONE when there is none, else an error.
    int ReadNumber(sqlite3_stmt* statement, const std::string& key, int64_t& out) const;
    std::optional<ScoreEntry> Own(const std::string& board, bool& ok) const;

    SqlitePrefStore& store_;
    ServiceQueue& queue_;
    std::unique_ptr<Statements> statements_;
    bool signedIn_ = false;
};

// The name a player's account goes by on a shared games service: made once per data dir and
// kept there, or the one given (then kept for the next launches). "" with error set when the
// store cannot keep it.
std::string GamesAccount(SqlitePrefStore& store, const std::string& given, std::string& error);

}  // namespace host
