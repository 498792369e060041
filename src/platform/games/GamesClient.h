#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/Services.h"

namespace host::games {

// One call to the games server, as any HTTP client sends it.
struct Request {
    std::string method;  // "GET" or "POST"
    std::string path;    // from the server's root, with its query: "/v1/boards/hiscore?top=10"
    std::string body;    // JSON; "" for a GET
    std::string token;   // "" for a call without the account's token
};

// What came back. status 0: no answer at all, and error says why.
struct Answer {
    long status = 0;
    std::string body;
    std::string error;
};

// How the client reaches the server: libcurl on the desktop's service thread, fetch in a page.
class Transport {
public:
    virtual ~Transport() = default;
    // Sends `request`; `done` gets the answer once, after this call has returned.
    virtual void Send(const Request& request, std::function<void(Answer)> done) = 0;
};

// Where the client keeps its account and the runs not posted yet: files in the data dir, or the
// page's storage. Each write is whole or not at all.
class ClientStore {
public:
    virtual ~ClientStore() = default;
    virtual std::string Account() const = 0;  // as last kept; "" when none
    virtual bool KeepAccount(const std::string& text) = 0;
    virtual std::vector<uint64_t> Runs() const = 0;  // the kept runs' numbers, oldest first
    virtual std::optional<std::string> Run(uint64_t number) const = 0;
    virtual bool KeepRun(uint64_t number, const std::string& body) = 0;
    virtual void DropRun(uint64_t number) = 0;
};

struct ClientOptions {
    std::string baseUrl;  // http://127.0.0.1:PORT/ or https://host/
    std::string name;     // the name chosen at sign-up; "" lets the server name the player
    // The game's board and achievement ids to the server's names.
    std::map<std::string, std::string> boards;
    std::map<std::string, std::string> achievements;
    size_t mostQueuedRuns = 32;  // runs kept while the server cannot be reached; oldest dropped
    size_t maxWaiting = 64;      // calls beyond this fail at once rather than pile up
};

// The games server's client, whatever carries its calls: sign-in makes the account on first use
// and keeps it; every call after it carries the token; each finished run is kept first and
// posted from there, oldest first, until the server has taken it. One call is in flight at a
// time, so that two calls never make two accounts. Every `done` is called exactly once, maybe
// inside the call that asked (the services wrap it for the game's queue). Replies are read
// without trusting them: a reply of another shape fails the call.
class GamesClient {
public:
    GamesClient(ClientOptions options, Transport& transport, ClientStore& store);

    void SignIn(std::function<void(bool)> done);
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done);
    void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done);
    void LoadTopScores(const std::string& board, int count, std::function<void(bool, std::vector<ScoreEntry>)> done);
    void LoadPlayerScore(const std::string& board, std::function<void(bool, std::optional<ScoreEntry>)> done);
    // The replay's bytes of the best verified run of a board entry's player (its userId).
    void LoadBestRun(const std::string& userId, std::function<void(bool, std::string)> done);
    // Keeps the run, dropping the oldest past the bound (said once), then posts what is kept.
    void PostRun(const std::string& replay, int score);
    // Posts the kept runs now (the services call it now and then, and when the network is back).
    void PostQueued();

    size_t QueuedRuns() const { return store_.Runs().size(); }
    // Why the last call that failed did, for a log; "" before any failed.
    const std::string& LastError() const { return error_; }
    // The token of the account kept for this server; "" before the first sign-in.
    const std::string& Token() const { return token_; }

private:
    using Reply = std::function<void(Answer)>;
    // Sends when nothing else is in flight; false (and nothing sent) when too much waits.
    bool Call(Request request, Reply reply);
    void SendNext();
    // `then(true)` once the account is known, made on first use; `then(false)` if it cannot be.
    void WithAccount(std::function<void(bool)> then);
    void MadeAccount(const Answer& answer);
    void PostNext();
    // A 401 says the kept token is not this server's (its store was wiped): the account is
    // forgotten, so that the next try makes a new one.
    void Note(const Answer& answer);

    ClientOptions options_;
    Transport& transport_;
    ClientStore& store_;
    std::string id_, token_;
    std::deque<std::pair<Request, Reply>> waiting_;
    bool inFlight_ = false;
    std::vector<std::function<void(bool)>> needAccount_;  // waiting for the account being made
    bool makingAccount_ = false;
    bool posting_ = false;
    bool saidDropped_ = false;
    std::string error_;
};

// The body of a run's post: its board entries and its replay.
std::string RunBody(const std::string& replay, int score);

}  // namespace host::games
