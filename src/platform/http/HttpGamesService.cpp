/*
 * Runs the games client on one worker thread and carries its requests over HTTP. The game's calls
 * enter through OnClient as jobs; a job calls GamesClient, whose requests come back through
 * Curl::Send as further jobs, and Perform does the blocking transfer. DataDir keeps the account
 * text and the unposted runs as files. mutex_ guards the job queue, the flags and error_, and is
 * released while a job runs, because a job takes it again to queue more. The destructor lets the
 * worker empty the queue before the members go.
 */
#include "platform/http/HttpGamesService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/games/GamesClient.h"
#include "platform/http/CurlLibrary.h"
#include "platform/games/ServiceUrl.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMostReply = 1 << 20;  // a reply larger than any this service sends is cut off

// Written whole or not at all, readable by the owner only.
bool WritePrivate(const fs::path& path, const std::string& text) {
    // Beside the target, so that the rename stays within one directory and replaces the old file
    // in one step.
    const fs::path temp = path.string() + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure. fsync comes before the rename, so that after a crash the
    // final name does not stand for contents that never reached the disk.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    close(fd);
    std::error_code ec;
    if (written) fs::rename(temp, path, ec);
    if (!written || ec) fs::remove(temp, ec);
    return written && !ec;
}

// Null only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Collect(char* data, size_t size, size_t count, void* to) {
    std::string& out = *static_cast<std::string*>(to);
    const size_t n = size * count;
    // Returning fewer bytes than were offered makes libcurl fail the transfer. Perform then clears
    // the partial body, so the client gets an error and not a truncated reply.
    if (out.size() + n > kMostReply) return 0;  // aborts the transfer
    out.append(data, n);
    return n;
}

}  // namespace

// The worker's HTTP connection (kept alive between requests). A request is a job of the
// worker's, so that its answer reaches the client after Send has returned.
class HttpGamesService::Curl final : public games::Transport {
public:
    explicit Curl(HttpGamesService& service) : service_(service) {}
    ~Curl() override {
        if (curl_) lib_->cleanup(curl_);
    }

    void Send(const games::Request& request, std::function<void(games::Answer)> done) override {
        // The job holds its own copy of the request, as the caller's may be gone when it runs. It
        // is queued with always set: a full queue must not lose a request whose done is awaited.
        service_.Enqueue([this, request, done = std::move(done)] { done(Perform(request)); }, true);
    }

    std::atomic<bool> offline{false};  // closing: every call fails at once, so that what is left only keeps its runs

private:
    games::Answer Perform(const games::Request& request) {
        games::Answer a;
        // Loaded by the worker at its first request, not on the way to the game's first frame.
        if (!lib_ && missing_.empty()) {
            // Tried once: a failure leaves missing_ non-empty, which stops later requests from
            // trying again and is repeated in their errors.
            lib_ = LoadCurl(missing_);
            curl_ = lib_ ? lib_->init() : nullptr;
            if (lib_ && !curl_) missing_ = "libcurl made no connection";
        }
        if (!curl_ || offline) {
            a.error = offline ? "the game is closing" : "no HTTP client: " + missing_;
            return a;
        }
        const std::string url = games::JoinUrl(service_.options_.baseUrl, request.path);
        const long timeout = service_.options_.timeoutMs;
        // libcurl reads this list during perform, so it is freed only afterwards, on success and
        // failure alike.
        curl_slist* headers = lib_->slistAppend(nullptr, "Content-Type: application/json");
        const std::string auth = "Authorization: Bearer " + request.token;
        if (!request.token.empty()) headers = lib_->slistAppend(headers, auth.c_str());
        // Clears the last request's options but keeps its open connection; without it a GET after
        // a POST would still go out as a POST.
        lib_->reset(curl_);
        lib_->setopt(curl_, CURLOPT_URL, url.c_str());
        lib_->setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        // Without this libcurl may use signals for its timeouts, which do not mix with threads.
        lib_->setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        lib_->setopt(curl_, CURLOPT_TIMEOUT_MS, timeout);
        // With a timeout of 5000 ms, connecting gets 2000 of them; with 1000 ms, connecting may
        // use them all.
        lib_->setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 2000L));
        lib_->setopt(curl_, CURLOPT_HTTPHEADER, headers);
        lib_->setopt(curl_, CURLOPT_WRITEFUNCTION, Collect);
        lib_->setopt(curl_, CURLOPT_WRITEDATA, &a.body);
        if (request.method == "POST") {
            lib_->setopt(curl_, CURLOPT_POST, 1L);
            // libcurl keeps only the pointer, so request.body must live until perform returns. The
            // explicit size also carries a body with a NUL byte in it.
            lib_->setopt(curl_, CURLOPT_POSTFIELDS, request.body.c_str());
            lib_->setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        }
        const CURLcode code = lib_->perform(curl_);
        lib_->slistFreeAll(headers);
        if (code != CURLE_OK) {
            a.body.clear();
            a.error = std::string("the games server did not answer: ") + lib_->strerror(code);
            return a;
        }
        // A status such as 404 arrives here too: only a failed transfer sets a.error, and the
        // status is passed on as it is.
        lib_->getinfo(curl_, CURLINFO_RESPONSE_CODE, &a.status);
        return a;
    }

    HttpGamesService& service_;
    std::string missing_;  // why there is no libcurl
    const CurlLibrary* lib_ = nullptr;
    CURL* curl_ = nullptr;
};

// The account in `games-token`, the runs in `games-runs/NUMBER.run`.
class HttpGamesService::DataDir final : public games::ClientStore {
public:
    explicit DataDir(const std::string& dataDir) : token_(fs::path(dataDir) / "games-token"), runs_(fs::path(dataDir) / "games-runs") {}

    std::string Account() const override { return ReadAll(token_).value_or(""); }
    bool KeepAccount(const std::string& text) override {
        std::error_code ec;
        // Empty text forgets the account. With no file to remove, remove returns false but sets no
        // error, and that counts as done.
        if (text.empty()) return fs::remove(token_, ec) || !ec;
        return WritePrivate(token_, text);
    }
    std::vector<uint64_t> Runs() const override {
        std::vector<uint64_t> numbers;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(runs_, ec)) {
            const std::string stem = entry.path().stem().string();
            // Skips what is not a run, such as a leftover "000000000007.run.tmp". Nineteen digits
            // reach at most 9999999999999999999, which fits 64 bits, so strtoull cannot overflow.
            if (entry.path().extension() != ".run" || stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos ||
                stem.size() > 19)
                continue;
            numbers.push_back(std::strtoull(stem.c_str(), nullptr, 10));
        }
        // Directory order is unspecified, so the numbers are put in ascending order here.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    std::optional<std::string> Run(uint64_t number) const override { return ReadAll(File(number)); }
    bool KeepRun(uint64_t number, const std::string& body) override {
        std::error_code ec;
        fs::create_directories(runs_, ec);
        return WritePrivate(File(number), body);
    }
    void DropRun(uint64_t number) override {
        std::error_code ec;
        fs::remove(File(number), ec);
    }

private:
    fs::path File(uint64_t number) const {
        char name[32];
        // Run 7 becomes "000000000007.run". The longest 64-bit number has 20 digits, which still
        // fits the buffer with the suffix.
        std::snprintf(name, sizeof name, "%012llu.run", static_cast<unsigned long long>(number));
        return runs_ / name;
    }

    fs::path token_, runs_;
};

HttpGamesService::HttpGamesService(HttpGamesOptions options, ServiceQueue& queue)
    : ClientService(queue), options_(std::move(options)) {
    // The order matters: client_ is given curl_ and dir_, and the worker uses all three, so its
    // thread starts last.
    curl_ = std::make_unique<Curl>(*this);
    dir_ = std::make_unique<DataDir>(options_.dataDir);
    games::ClientOptions client;
    client.baseUrl = options_.baseUrl;
    client.name = options_.name;
    client.boards = options_.boards;
    client.achievements = options_.achievements;
    client.mostQueuedRuns = options_.mostQueuedRuns;
    client.maxWaiting = options_.maxWaiting;
    client_ = std::make_unique<games::GamesClient>(client, *curl_, *dir_);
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
        // The job being run is no longer in jobs_. With maxWaiting at 64, a 65th waiting job is
        // refused unless always is set.
        if (jobs_.size() >= options_.maxWaiting && !always) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void HttpGamesService::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Entered and left with the lock held. The client's error is read here on the worker and
    // copied to error_, so that other threads need not touch client_.
    auto runOne = [&] {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        const std::string error = client_->LastError();
        lock.lock();
        error_ = error;
    };
    while (!stopping_) {
        if (jobs_.empty()) {
            busy_ = false;
            idle_.notify_all();
            // Queued runs are retried now and then while nothing else is asked.
            if (!wake_.wait_for(lock, std::chrono::milliseconds(options_.retryMs), [this] { return stopping_ || !jobs_.empty(); })) {
                // The wait timed out with nothing queued. busy_ keeps WaitIdle waiting while the
                // lock is released.
                busy_ = true;
                lock.unlock();
                client_->PostQueued();
                lock.lock();
            }
            continue;
        }
        // Set under the same lock that pops the job, so WaitIdle never finds an empty queue while
        // a job still runs.
        busy_ = true;
        runOne();
    }
    // What is still asked for gets two seconds more, then fails at once; a run still to be
    // posted is kept in the data dir either way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A job may queue more while this drains, so the queue is looked at anew each time. The flag
    // is read as a request begins and does not cut short one under way.
    while (!jobs_.empty()) {
        curl_->offline = std::chrono::steady_clock::now() > deadline;
        runOne();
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

void HttpGamesService::OnClient(std::function<void(games::GamesClient&)> call, std::function<void()> refused, bool always) {
    // A refusal is reported at once on the calling thread, not on the worker.
    if (!Enqueue([this, call = std::move(call)] { call(*client_); }, always)) refused();
}

size_t HttpGamesService::QueuedRuns() const { return dir_->Runs().size(); }

}  // namespace host
