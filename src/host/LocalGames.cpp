/*
 * Answers score and achievement requests from the tally, through the queue. The tally is read or
 * written at the time of the call; only the answer waits. Every request fails until a sign-in has
 * been delivered.
 */
#include "host/LocalGames.h"

namespace host {

void LocalGames::SignIn(std::function<void(bool)> done) {
    queue_.Post([this, done = std::move(done)] {
        signedIn_ = true;
        if (done) done(true);
    });
}

void LocalGames::ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    // Signed out, the && stops before Raise, so the tally stays untouched.
    report(signedIn_ && tally_.Raise(board, value));
}

void LocalGames::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    // Negative steps are refused before they reach the tally; zero is passed on.
    report(signedIn_ && steps >= 0 && tally_.Add(id, steps));
}

void LocalGames::LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) {
    auto report = queue_.Later(std::move(done));
    std::optional<int64_t> steps;
    const bool ok = signedIn_ && tally_.Read(LocalTally::Table::Achievements, id, steps);
    report(ok, steps.value_or(0));
}

// `ok` tells a failure from a missing score: signed out or a failed read clears it, while a board
// with no best returns nothing with `ok` still true.
std::optional<ScoreEntry> LocalGames::Own(const std::string& board, bool& ok) const {
    std::optional<int64_t> best;
    ok = signedIn_ && tally_.Read(LocalTally::Table::Boards, board, best);
    if (!ok || !best) return std::nullopt;
    return ScoreEntry{kPlayerId, kPlayerName, *best, 1};
}

void LocalGames::LoadTopScores(const std::string& board, int count,
                               std::function<void(bool, std::vector<ScoreEntry>)> done) {
    auto report = queue_.Later(std::move(done));
    bool ok = false;
    const std::optional<ScoreEntry> own = Own(board, ok);
    std::vector<ScoreEntry> top;
    if (own && count > 0) top.push_back(*own);
    report(ok, top);
}

void LocalGames::LoadPlayerScore(const std::string& board,
                                 std::function<void(bool, std::optional<ScoreEntry>)> done) {
    auto report = queue_.Later(std::move(done));
    bool ok = false;
    const std::optional<ScoreEntry> own = Own(board, ok);
    report(ok, own);
}

}  // namespace host
