#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/Services.h"

namespace host {

// Where one local player's numbers are kept: a best per board, steps per achievement.
class LocalTally {
public:
    enum class Table { Boards, Achievements };

    virtual ~LocalTally() = default;
    // The board's best raised to `value`; false when it could not be stored.
    virtual bool Raise(const std::string& board, int64_t value) = 0;
    // The achievement's steps plus `steps`; false when it could not be stored.
    virtual bool Add(const std::string& id, int64_t steps) = 0;
    // False when the storage failed; else `out` holds the number, or nothing when there is none.
    virtual bool Read(Table table, const std::string& key, std::optional<int64_t>& out) const = 0;
};

// The games service of one local player on a tally. Signing in always works; results come at
// the next pump. There is no service screen: the game's own leaderboard screen is the one.
class LocalGames : public GamesService {
public:
    static constexpr const char* kPlayerId = "local";
    static constexpr const char* kPlayerName = "Me";  // as the boards' own line names the player

    LocalGames(LocalTally& tally, ServiceQueue& queue) : tally_(tally), queue_(queue) {}

    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(std::function<void(bool)> done) override;
    void ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
    void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) override;
    void LoadTopScores(const std::string& board, int count,
                       std::function<void(bool, std::vector<ScoreEntry>)> done) override;
    void LoadPlayerScore(const std::string& board,
                         std::function<void(bool, std::optional<ScoreEntry>)> done) override;
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}

private:
    std::optional<ScoreEntry> Own(const std::string& board, bool& ok) const;

    LocalTally& tally_;
    ServiceQueue& queue_;
    bool signedIn_ = false;
};

}  // namespace host
