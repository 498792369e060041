#include "platform/http/HttpGamesService.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/Base64.h"

namespace host {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr size_t kMostReply = 1 << 20;  // a reply larger than any this service sends is cut off

// Written whole or not at all, readable by the owner only.
bool WritePrivate(const fs::path& path, const std::string& text) {
    const fs::path temp = path.string() + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    close(fd);
    std::error_code ec;
    if (written) fs::rename(temp, path, ec);
    if (!written || ec) fs::remove(temp, ec);
    return written && !ec;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Collect(char* data, size_t size, size_t count, void* to) {
    std::string& out = *static_cast<std::string*>(to);
    const size_t n = size * count;
    if (out.size() + n > kMostReply) return 0;  // aborts the transfer
    out.append(data, n);
    return n;
}

// A server's answer is read without trusting its shape: a field of another type reads as absent.
json Field(const json& object, const char* key) {
    if (!object.is_object()) return json();
    const auto it = object.find(key);
    return it == object.end() ? json() : *it;
}
std::string Text(const json& object, const char* key) {
    const json v = Field(object, key);
    return v.is_string() ? v.get<std::string>() : "";
}

}  // namespace

// The worker's HTTP connection (kept alive between requests).
class HttpGamesService::Link {
public:
    explicit Link(const HttpGamesOptions& options) : options_(options), curl_(curl_easy_init()) {}
    ~Link() {
        if (curl_) curl_easy_cleanup(curl_);
    }

    struct Answer {
        long status = 0;  // 0: no answer
        json body = json::object();
        std::string error;
    };
    Answer Call(const std::string& method, const std::string& path, const std::string& token, const std::string& body) {
        Answer a;
        if (!curl_ || offline) {
            a.error = offline ? "the game is closing" : "no HTTP client";
            return a;
        }
        std::string base = options_.baseUrl;
        if (!base.empty() && base.back() == '/') base.pop_back();
        const std::string url = base + path;
        std::string reply;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        const std::string auth = "Authorization: Bearer " + token;
        if (!token.empty()) headers = curl_slist_append(headers, auth.c_str());
        curl_easy_reset(curl_);
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, std::min(options_.timeoutMs, 2000L));
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply);
        if (method == "POST") {
            curl_easy_setopt(curl_, CURLOPT_POST, 1L);
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        const CURLcode code = curl_easy_perform(curl_);
        curl_slist_free_all(headers);
        if (code != CURLE_OK) {
            a.error = std::string("the games server did not answer: ") + curl_easy_strerror(code);
            return a;
        }
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &a.status);
        a.body = json::parse(reply, nullptr, false);
        if (a.body.is_discarded() || !a.body.is_object()) {
            a.error = "the games server's answer is not JSON (" + std::to_string(a.status) + ")";
            a.body = json::object();
            a.status = 0;
        } else if (a.status >= 400) {
            a.error = "the games server refused: " + (Text(a.body, "error").empty() ? std::to_string(a.status) : Text(a.body, "error").substr(0, 200));
        }
        return a;
    }

    bool offline = false;  // closing: every call fails at once, so that what is left only keeps its runs

private:
    const HttpGamesOptions& options_;
    CURL* curl_;
};

HttpGamesService::HttpGamesService(HttpGamesOptions options, ServiceQueue& queue)
    : options_(std::move(options)), queue_(queue) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::thread([this] { Work(); });
}

HttpGamesService::~HttpGamesService() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool HttpGamesService::Enqueue(Job job, bool always) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.size() >= options_.maxWaiting && !always) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void HttpGamesService::Work() {
    Link link(options_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            busy_ = false;
            idle_.notify_all();
            // Queued runs are retried now and then while nothing else is asked.
            if (!wake_.wait_for(lock, std::chrono::milliseconds(options_.retryMs), [this] { return stopping_ || !jobs_.empty(); })) {
                busy_ = true;
                lock.unlock();
                PostQueued(link);
                lock.lock();
            }
            continue;
        }
        busy_ = true;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job(link);
        lock.lock();
    }
    // What is still asked for gets two seconds more, then fails at once; a run still to be
    // posted is kept in the data dir either way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!jobs_.empty()) {
        link.offline = std::chrono::steady_clock::now() > deadline;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job(link);
        lock.lock();
    }
    busy_ = false;
    idle_.notify_all();
}

void HttpGamesService::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (!busy_ && jobs_.empty()); });
}

std::string HttpGamesService::LastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

// The account of this data dir on this server: the kept token, or a new account.
bool HttpGamesService::EnsureAccount(Link& link) {
    if (!token_.empty()) return true;
    const fs::path file = fs::path(options_.dataDir) / "games-token";
    std::istringstream kept(ReadAll(file));
    std::string url, token;
    std::getline(kept, url);
    std::getline(kept, token);
    if (url == options_.baseUrl && !token.empty() && token.find('.') != std::string::npos) {
        token_ = token;
        id_ = token.substr(0, token.find('.'));
        return true;
    }
    json body = json::object();
    if (!options_.name.empty()) body["name"] = options_.name;
    const Link::Answer a = link.Call("POST", "/v1/accounts", "", body.dump());
    const std::string got = Text(a.body, "token");
    if (a.status != 201 || got.find('.') == std::string::npos) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = a.error.empty() ? "the games server made no account" : a.error;
        return false;
    }
    if (!WritePrivate(file, options_.baseUrl + "\n" + got + "\n")) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = "cannot keep the games server's token in " + file.string();
        return false;
    }
    token_ = got;
    id_ = got.substr(0, got.find('.'));
    return true;
}

void HttpGamesService::SignIn(std::function<void(bool)> done) {
    auto reply = queue_.Later(std::function<void(bool)>([this, done](bool ok) {
        signedIn_ = ok;
        if (done) done(ok);
    }));
    if (!Enqueue([this, reply](Link& link) {
            const bool ok = EnsureAccount(link);
            reply(ok);
            if (ok) PostQueued(link);
        }))
        reply(false);
}

void HttpGamesService::ReportScore(const std::string&, int64_t, std::function<void(bool)> done) {
    queue_.Later(std::move(done))(true);
}

void HttpGamesService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
    auto reply = queue_.Later(std::move(done));
    const auto name = options_.achievements.find(id);
    if (name == options_.achievements.end()) return reply(false);
    if (!Enqueue([this, reply, achievement = name->second, steps](Link& link) {
            if (!EnsureAccount(link)) return reply(false);
            const Link::Answer a = link.Call("POST", "/v1/accounts/" + id_ + "/achievements/" + achievement, token_,
                                             json{{"steps", steps}}.dump());
            reply(a.status == 200);
        }))
        reply(false);
}

void HttpGamesService::LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) {
    auto reply = queue_.Later(std::move(done));
    const auto name = options_.achievements.find(id);
    if (name == options_.achievements.end()) return reply(false, 0);
    if (!Enqueue([this, reply, achievement = name->second](Link& link) {
            if (!EnsureAccount(link)) return reply(false, 0);
            const Link::Answer a = link.Call("GET", "/v1/accounts/" + id_ + "/achievements", token_, "");
            const json value = Field(Field(a.body, "achievements"), achievement.c_str());
            if (a.status != 200 || !value.is_number_integer()) return reply(false, 0);
            reply(true, value.get<int64_t>());
        }))
        reply(false, 0);
}

namespace {
// A board entry as the game shows it; false when the server sent something else.
bool ToEntry(const json& e, ScoreEntry& out) {
    if (!e.is_object()) return false;
    const json rank = Field(e, "rank"), score = Field(e, "score");
    if (!rank.is_number_integer() || !score.is_number_integer()) return false;
    out.userId = Text(e, "id");
    out.userName = Text(e, "name");
    if (out.userName.size() > 64) out.userName.resize(64);
    out.rank = rank.get<int64_t>();
    out.value = score.get<int64_t>();
    return true;
}
}  // namespace

void HttpGamesService::LoadTopScores(const std::string& board, int count,
                                     std::function<void(bool, std::vector<ScoreEntry>)> done) {
    auto reply = queue_.Later(std::move(done));
    const auto name = options_.boards.find(board);
    if (name == options_.boards.end()) return reply(false, {});
    count = std::clamp(count, 1, GamesService::kMaxPage);
    if (!Enqueue([reply, path = "/v1/boards/" + name->second + "?top=" + std::to_string(count), count](Link& link) {
            const Link::Answer a = link.Call("GET", path, "", "");
            const json entries = Field(a.body, "entries");
            if (a.status != 200 || !entries.is_array()) return reply(false, {});
            std::vector<ScoreEntry> out;
            for (const json& e : entries) {
                ScoreEntry entry;
                if (!ToEntry(e, entry)) return reply(false, {});
                if (static_cast<int>(out.size()) < count) out.push_back(entry);
            }
            reply(true, out);
        }))
        reply(false, {});
}

void HttpGamesService::LoadBestRun(const std::string& userId, std::function<void(bool, std::string)> done) {
    auto reply = queue_.Later(std::move(done));
    // An id from a board's answer goes into a path: digits only.
    const bool digits = !userId.empty() && userId.size() <= 18 &&
                        std::all_of(userId.begin(), userId.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return reply(false, "");
    if (!Enqueue([reply, path = "/v1/boards/hiscore/replays/" + userId](Link& link) {
            const Link::Answer a = link.Call("GET", path, "", "");
            const std::optional<std::string> bytes = a.status == 200 ? FromBase64(Text(a.body, "replay")) : std::nullopt;
            if (!bytes || bytes->empty()) return reply(false, "");
            reply(true, *bytes);
        }))
        reply(false, "");
}

void HttpGamesService::LoadPlayerScore(const std::string& board, std::function<void(bool, std::optional<ScoreEntry>)> done) {
    auto reply = queue_.Later(std::move(done));
    const auto name = options_.boards.find(board);
    if (name == options_.boards.end()) return reply(false, std::nullopt);
    if (!Enqueue([this, reply, path = "/v1/boards/" + name->second + "?top=1"](Link& link) {
            if (!EnsureAccount(link)) return reply(false, std::nullopt);
            const Link::Answer a = link.Call("GET", path, token_, "");
            ScoreEntry me;
            if (a.status != 200 || !ToEntry(Field(a.body, "me"), me)) return reply(false, std::nullopt);
            me.userId = id_;
            if (me.rank < 1) return reply(true, std::nullopt);
            reply(true, me);
        }))
        reply(false, std::nullopt);
}

void HttpGamesService::PostRun(std::string replay, int score, int experience) {
    (void)experience;  // the replay claims it itself
    std::string body = json{{"entries", {{"hiscore", score}, {"shots", score}}}, {"replay", ToBase64(replay)}}.dump();
    // A run is never turned away for a busy worker: runs come one a minute at most.
    Enqueue([this, body = std::move(body)](Link& link) {
        // Kept first, so that a run is posted however long the server stays away.
        const fs::path dir = fs::path(options_.dataDir) / "games-runs";
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".run") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        uint64_t next = 1;
        if (!files.empty()) next = std::strtoull(files.back().stem().c_str(), nullptr, 10) + 1;
        char name[32];
        std::snprintf(name, sizeof name, "%012llu.run", static_cast<unsigned long long>(next));
        WritePrivate(dir / name, body);
        files.push_back(dir / name);
        // The oldest go first when the queue is full; the player hears of it once.
        while (files.size() > options_.mostQueuedRuns) {
            fs::remove(files.front(), ec);
            files.erase(files.begin());
            if (!saidDropped_) {
                saidDropped_ = true;
                std::fprintf(stderr, "tablerally: the games server is away; the oldest runs not posted yet are dropped\n");
            }
        }
        PostQueued(link);
    }, true);
}

void HttpGamesService::PostQueued(Link& link) {
    const fs::path dir = fs::path(options_.dataDir) / "games-runs";
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".run") files.push_back(entry.path());
    if (files.empty() || !EnsureAccount(link)) return;
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const Link::Answer a = link.Call("POST", "/v1/runs", token_, ReadAll(file));
        if (a.status == 0 || a.status == 429 || a.status >= 500) {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = a.error;
            return;  // the server is away or busy: the rest wait for the next try
        }
        // Taken (202) or refused for good (4xx): either way it is not posted again.
        if (a.status != 202) std::fprintf(stderr, "tablerally: a run was not taken: %s\n", a.error.c_str());
        fs::remove(file, ec);
    }
}

size_t HttpGamesService::QueuedRuns() const {
    std::error_code ec;
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(options_.dataDir) / "games-runs", ec))
        if (entry.path().extension() == ".run") ++n;
    return n;
}

}  // namespace host
