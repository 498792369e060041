/*
 * Carries the game's requests to a GamesClient, wherever that client runs, and brings the answers
 * back to the game. Most methods wrap `done` in the queue, then hand OnClient two closures that
 * share the wrapped reply: one makes the call, the other answers with a failure if the call is
 * refused. Arguments are captured by value because the call may run on another thread after the
 * method has returned.
 */
#include "platform/games/ClientService.h"

namespace host::games {

// signedIn_ changes inside the queued reply, just before `done` runs, so the game sees both
// together; a refused call sets it to false as well.
void ClientService::SignIn(std::function<void(bool)> done) {
    auto reply = queue_.Later(std::function<void(bool)>([this, done](bool ok) {
        signedIn_ = ok;
        if (done) done(ok);
    }));
    OnClient([reply](GamesClient& c) { c.SignIn(reply); }, [reply] { reply(false); }, false);
}

// Answers true through the queue without asking the client; no score leaves from here.
void ClientService::ReportScore(const std::string&, int64_t, std::function<void(bool)> done) {
    queue_.Later(std::move(done))(true);
}

void ClientService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
    auto reply = queue_.Later(std::move(done));
    OnClient([reply, id, steps](GamesClient& c) { c.IncrementAchievement(id, steps, reply); }, [reply] { reply(false); }, false);
}

void ClientService::LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) {
    auto reply = queue_.Later(std::move(done));
    OnClient([reply, id](GamesClient& c) { c.LoadAchievementSteps(id, reply); }, [reply] { reply(false, 0); }, false);
}

void ClientService::LoadTopScores(const std::string& board, int count,
                                  std::function<void(bool, std::vector<ScoreEntry>)> done) {
    auto reply = queue_.Later(std::move(done));
    OnClient([reply, board, count](GamesClient& c) { c.LoadTopScores(board, count, reply); }, [reply] { reply(false, {}); },
             false);
}

void ClientService::LoadPlayerScore(const std::string& board, std::function<void(bool, std::optional<ScoreEntry>)> done) {
    auto reply = queue_.Later(std::move(done));
    OnClient([reply, board](GamesClient& c) { c.LoadPlayerScore(board, reply); }, [reply] { reply(false, std::nullopt); },
             false);
}

void ClientService::LoadBestRun(const std::string& userId, std::function<void(bool, std::string)> done) {
    auto reply = queue_.Later(std::move(done));
    OnClient([reply, userId](GamesClient& c) { c.LoadBestRun(userId, reply); }, [reply] { reply(false, ""); }, false);
}

// With `always` true the refusal closure has nothing to do.
void ClientService::PostRun(std::string replay, int score, int experience) {
    (void)experience;  // the replay claims it itself
    OnClient([replay = std::move(replay), score](GamesClient& c) { c.PostRun(replay, score); }, [] {}, true);
}

}  // namespace host::games
