/*
 * Talks JSON to the games server through one queue of calls and turns the replies into plain
 * values for its callers. Requests that need an account go through WithAccount, which makes one if
 * there is none, and then through Call, which queues them for SendNext; an answer runs its reply
 * and starts the next call. Finished runs take a longer path: PostRun stores them, and PostNext
 * posts them one after another, dropping each from the store once it is settled. token_ and id_
 * are set and cleared together, and an empty token_ means there is no account.
 */
#include "platform/games/GamesClient.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "host/Base64.h"

namespace host::games {

using nlohmann::json;

namespace {

constexpr size_t kMostReply = 1 << 20;  // larger than any reply of this service
constexpr int kDeepest = 8;             // its replies are three levels deep
// Counted in bytes, not characters.
constexpr size_t kMostName = 64;

// Invalid UTF-8 in a name is replaced rather than refused: nothing here may throw (the page's
// build has no exceptions).
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Counts open brackets outside strings, so that deep text is turned away before a parse builds it:
// eight nested '[' pass, a ninth returns false. Whether brackets match is left to the parser.
bool ShallowEnough(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == '{' || c == '[') && ++depth > kDeepest) {
            return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// A reply's body as an object; an empty object when it is anything else, too large or too deep.
json Parse(const Answer& answer) {
    if (answer.body.size() > kMostReply || !ShallowEnough(answer.body)) return json::object();
    // With exceptions off, a failed parse gives a discarded value, which is not an object and so
    // ends as the empty one.
    json j = json::parse(answer.body, nullptr, false);
    return j.is_object() ? j : json::object();
}

// A field of another type than the one asked for reads as absent.
json Field(const json& object, const char* key) {
    // A null for a non-object lets lookups nest: a missing outer field makes the inner one read as
    // absent too.
    if (!object.is_object()) return json();
    const auto it = object.find(key);
    return it == object.end() ? json() : *it;
}
std::string Text(const json& object, const char* key) {
    const json v = Field(object, key);
    return v.is_string() ? v.get<std::string>() : "";
}

// A board entry as the game shows it; false when the server sent something else.
bool ToEntry(const json& e, ScoreEntry& out) {
    const json rank = Field(e, "rank"), score = Field(e, "score");
    // Only rank and score are required, and as integers: 7 passes, 7.0 or "7" does not. A missing
    // id or name just becomes "".
    if (!rank.is_number_integer() || !score.is_number_integer()) return false;
    out.userId = Text(e, "id");
    out.userName = Text(e, "name");
    if (out.userName.size() > kMostName) out.userName.resize(kMostName);
    out.rank = rank.get<int64_t>();
    out.value = score.get<int64_t>();
    return true;
}

// Why a call failed, for the log: the server's own words (cut short) or its status.
std::string Why(const Answer& answer) {
    if (answer.status == 0) return answer.error.empty() ? "the games server did not answer" : answer.error;
    const std::string said = Text(Parse(answer), "error");
    return "the games server refused (" + std::to_string(answer.status) + "): " +
           (said.empty() ? std::string("no reason given") : said.substr(0, 200));
}

// The account as kept: the server's address, then its token ("ID.SECRET").
std::string AccountText(const std::string& url, const std::string& token) { return url + "\n" + token + "\n"; }
// The whole first line must equal `url`, so a token kept for another server is not used.
// "U\n12.ab\n" read for U gives "12.ab"; the last newline may be missing. `token` may be written
// even when the result is false, so the caller has to clear it.
bool ReadAccount(const std::string& text, const std::string& url, std::string& token) {
    const size_t first = text.find('\n');
    if (first == std::string::npos || text.compare(0, first, url) != 0) return false;
    const size_t second = text.find('\n', first + 1);
    token = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return token.find('.') != std::string::npos && token.find_first_of(" \r\t") == std::string::npos;
}

// Taken (202) or refused for good (another 4xx but 401 and 429): either way it is not posted again.
bool TakenOrRefused(long status) { return status == 202 || (status >= 400 && status < 500 && status != 401 && status != 429); }

}  // namespace

// Both boards get the same score. The replay is raw bytes, which a JSON string cannot hold as they
// are, hence Base64.
std::string RunBody(const std::string& replay, int score) {
    // The replay claims the experience itself; the server checks these against it.
    return Dump(json{{"entries", {{"hiscore", score}, {"shots", score}}}, {"replay", ToBase64(replay)}});
}

GamesClient::GamesClient(ClientOptions options, Transport& transport, ClientStore& store)
    : options_(std::move(options)), transport_(transport), store_(store) {
    // The id is the part before the first dot: "12.ab" gives "12".
    if (ReadAccount(store_.Account(), options_.baseUrl, token_)) id_ = token_.substr(0, token_.find('.'));
    else token_.clear();
}

// The call in flight has already left waiting_, so the bound counts only those behind it. On false
// the reply is dropped without being run, and the caller must report the failure itself.
bool GamesClient::Call(Request request, Reply reply) {
    if (waiting_.size() >= options_.maxWaiting) return false;
    waiting_.emplace_back(std::move(request), std::move(reply));
    if (!inFlight_) SendNext();
    return true;
}

void GamesClient::SendNext() {
    if (waiting_.empty()) return;
    inFlight_ = true;
    auto [request, reply] = std::move(waiting_.front());
    waiting_.pop_front();
    // The closure holds `this`, so the client has to outlive a call in flight.
    transport_.Send(request, [this, reply = std::move(reply)](Answer answer) {
        // Cleared before the reply runs, so that a call made inside the reply can go out at once.
        // The check after the reply then keeps a second one from being sent beside it.
        inFlight_ = false;
        // Comes before the reply, which therefore already finds the account forgotten after a 401.
        if (answer.status == 0 || answer.status >= 400) Note(answer);
        reply(std::move(answer));
        if (!inFlight_) SendNext();
    });
}

void GamesClient::Note(const Answer& answer) {
    error_ = Why(answer);
    if (answer.status == 401 && !token_.empty()) {
        token_.clear();
        id_.clear();
        // Empty text has no newline, so ReadAccount finds no account in it at the next start.
        store_.KeepAccount("");
    }
}

void GamesClient::WithAccount(std::function<void(bool)> then) {
    if (!token_.empty()) return then(true);
    // Callers that arrive while the account is being made only join this list; the first one sends
    // the request, and MadeAccount answers them all.
    needAccount_.push_back(std::move(then));
    if (makingAccount_) return;
    json body = json::object();
    if (!options_.name.empty()) body["name"] = options_.name;
    // Relies on the transport answering after Send has returned: an answer inside Send would reset
    // makingAccount_ first, and this assignment would then set it to true for good.
    makingAccount_ = Call({"POST", "/v1/accounts", Dump(body), ""}, [this](Answer a) { MadeAccount(a); });
    // The queue was full and no reply will come, so the waiting callers are failed here with a
    // made-up status 0 answer.
    if (!makingAccount_) MadeAccount({0, "", "too many calls wait for the games server"});
}

void GamesClient::MadeAccount(const Answer& answer) {
    makingAccount_ = false;
    const std::string got = Text(Parse(answer), "token");
    bool ok = false;
    // White space is refused because the token is kept as one line, and ReadAccount would reject
    // it later.
    if (answer.status != 201 || got.find('.') == std::string::npos || got.find_first_of("\n\r \t") != std::string::npos) {
        // Note has already recorded statuses from 400 up. A 201 without a usable token is no error
        // to Note, and a call that never got into the queue did not reach it, so both are recorded
        // here.
        if (answer.status == 201) error_ = "the games server made no account";
        else if (answer.status < 400) error_ = Why(answer);
    } else {
        // An account that cannot be kept still serves until the game closes, rather than a new
        // one being made for every call.
        if (!store_.KeepAccount(AccountText(options_.baseUrl, got)))
            error_ = "cannot keep the games server's token; it is used until the game closes";
        token_ = got;
        id_ = got.substr(0, got.find('.'));
        ok = true;
    }
    // Swapped out first, because a callback may call WithAccount again and grow needAccount_
    // during the loop.
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(needAccount_);
    for (auto& then : waiting) then(ok);
}

void GamesClient::SignIn(std::function<void(bool)> done) {
    WithAccount([this, done](bool ok) {
        done(ok);
        // Sends runs left over from earlier, now that there is an account to post them with.
        if (ok) PostQueued();
    });
}

void GamesClient::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
    const auto name = options_.achievements.find(id);
    if (name == options_.achievements.end()) return done(false);
    // id_ and token_ are read inside the callback, since both may still be empty when the method
    // is called.
    WithAccount([this, done, achievement = name->second, steps](bool ok) {
        if (!ok) return done(false);
        if (!Call({"POST", "/v1/accounts/" + id_ + "/achievements/" + achievement, Dump(json{{"steps", steps}}), token_},
                  [done](Answer a) { done(a.status == 200); }))
            done(false);
    });
}

void GamesClient::LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) {
    const auto name = options_.achievements.find(id);
    if (name == options_.achievements.end()) return done(false, 0);
    WithAccount([this, done, achievement = name->second](bool ok) {
        if (!ok) return done(false, 0);
        if (!Call({"GET", "/v1/accounts/" + id_ + "/achievements", "", token_}, [done, achievement](Answer a) {
                const json value = Field(Field(Parse(a), "achievements"), achievement.c_str());
                // An achievement missing from the reply is a failure, not zero steps.
                if (a.status != 200 || !value.is_number_integer()) return done(false, 0);
                done(true, value.get<int64_t>());
            }))
            done(false, 0);
    });
}

void GamesClient::LoadTopScores(const std::string& board, int count,
                                std::function<void(bool, std::vector<ScoreEntry>)> done) {
    const auto name = options_.boards.find(board);
    if (name == options_.boards.end()) return done(false, {});
    // A count of 0 or less asks for one entry.
    count = std::clamp(count, 1, GamesService::kMaxPage);
    if (!Call({"GET", "/v1/boards/" + name->second + "?top=" + std::to_string(count), "", ""}, [done, count](Answer a) {
            const json entries = Field(Parse(a), "entries");
            if (a.status != 200 || !entries.is_array()) return done(false, {});
            std::vector<ScoreEntry> out;
            for (const json& e : entries) {
                ScoreEntry entry;
                // One malformed entry fails the whole page. Entries past `count` are checked too
                // but not returned: of 12 sent for a count of 10, the first 10 are kept.
                if (!ToEntry(e, entry)) return done(false, {});
                if (static_cast<int>(out.size()) < count) out.push_back(entry);
            }
            done(true, out);
        }))
        done(false, {});
}

void GamesClient::LoadBestRun(const std::string& userId, std::function<void(bool, std::string)> done) {
    // An id from a board's answer goes into a path: digits only.
    const bool digits = !userId.empty() && userId.size() <= 18 &&
                        std::all_of(userId.begin(), userId.end(), [](char c) { return c >= '0' && c <= '9'; });
    // An id such as "1/2" would otherwise change which path is asked for.
    if (!digits) return done(false, "");
    if (!Call({"GET", "/v1/boards/hiscore/replays/" + userId, "", ""}, [done](Answer a) {
            const std::optional<std::string> bytes = a.status == 200 ? FromBase64(Text(Parse(a), "replay")) : std::nullopt;
            // A reply without a replay reads as "", so an empty result counts as a failure, just
            // like bad Base64.
            if (!bytes || bytes->empty()) return done(false, "");
            done(true, *bytes);
        }))
        done(false, "");
}

void GamesClient::LoadPlayerScore(const std::string& board, std::function<void(bool, std::optional<ScoreEntry>)> done) {
    const auto name = options_.boards.find(board);
    if (name == options_.boards.end()) return done(false, std::nullopt);
    // Only the "me" field is read, so the smallest page will do.
    WithAccount([this, done, path = "/v1/boards/" + name->second + "?top=1"](bool ok) {
        if (!ok) return done(false, std::nullopt);
        if (!Call({"GET", path, "", token_}, [this, done](Answer a) {
                ScoreEntry me;
                if (a.status != 200 || !ToEntry(Field(Parse(a), "me"), me)) return done(false, std::nullopt);
                me.userId = id_;
                // A rank below 1 means the player has no place on the board: the call succeeds
                // with no entry, unlike a failed one.
                if (me.rank < 1) return done(true, std::nullopt);
                done(true, me);
            }))
            done(false, std::nullopt);
    });
}

void GamesClient::PostRun(const std::string& replay, int score) {
    const std::vector<uint64_t> kept = store_.Runs();
    // Counts on Runs() being oldest first: with 3, 4 and 7 kept, the new run is 8 and sorts last.
    // Numbering starts again at 1 once the store is empty.
    const uint64_t number = kept.empty() ? 1 : kept.back() + 1;
    const std::string body = RunBody(replay, score);
    if (!store_.KeepRun(number, body)) {
        // A full storage: the run gets one try from memory rather than none.
        error_ = "cannot keep a run for the games server; it is posted once, not kept";
        WithAccount([this, body](bool ok) {
            if (ok) Call({"POST", "/v1/runs", body, token_}, [](Answer) {});
        });
        return;
    }
    // The oldest go first when the queue is full; the player hears of it once.
    std::vector<uint64_t> now = store_.Runs();
    // Written as a sum because size minus bound would wrap around when fewer runs are kept. With
    // 34 kept and a bound of 32, k takes 0 and 1, the two oldest. `now` is a copy, so dropping
    // does not shift the indices.
    for (size_t k = 0; k + options_.mostQueuedRuns < now.size(); ++k) {
        store_.DropRun(now[k]);
        if (!saidDropped_) {
            saidDropped_ = true;
            std::fprintf(stderr, "tablerally: the games server is away; the oldest runs not posted yet are dropped\n");
        }
    }
    PostQueued();
}

void GamesClient::PostQueued() {
    // One chain of posts at a time, or the same run could be sent twice. A run added meanwhile is
    // still reached, because PostNext reads the store again at each step.
    if (posting_ || store_.Runs().empty()) return;
    // Set before WithAccount, which may run its callback at once; set afterwards, it would undo a
    // reset made in there and block later posts.
    posting_ = true;
    WithAccount([this](bool ok) {
        if (ok) return PostNext();
        posting_ = false;
    });
}

void GamesClient::PostNext() {
    const std::vector<uint64_t> kept = store_.Runs();
    if (kept.empty()) {
        posting_ = false;
        return;
    }
    const uint64_t number = kept.front();
    const std::optional<std::string> body = store_.Run(number);
    if (!body) {
        // A number without a readable body is dropped, so that it does not hold up the runs behind
        // it.
        store_.DropRun(number);
        return PostNext();
    }
    const bool sent = Call({"POST", "/v1/runs", *body, token_}, [this, number](Answer a) {
        if (!TakenOrRefused(a.status)) {
            posting_ = false;  // away, busy or not this account: the rest wait for the next try
            return;
        }
        // A run refused for good is logged and dropped like a taken one; kept, it would stay at
        // the front and block the rest.
        if (a.status != 202) std::fprintf(stderr, "tablerally: a run was not taken: %s\n", Why(a).c_str());
        store_.DropRun(number);
        PostNext();
    });
    // The call queue was full. The run stays in the store, and clearing posting_ lets a later
    // PostQueued try again.
    if (!sent) posting_ = false;
}

}  // namespace host::games
