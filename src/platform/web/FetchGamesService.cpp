/*
 * Gives the games client its two needs from the page: requests leave through Fetch, and what must
 * outlive a reload goes through PageStore. Fetch files each callback under a new id and hands that
 * id to the page; when the page's answer arrives through Answer, the id finds the callback, which
 * runs once with the result. PageStore reads from the in-memory items and writes through to the
 * page's storage, with run numbers padded so that the items sort in number order. Both helpers
 * must exist before the client, which is handed them on construction.
 */
#include "platform/web/FetchGamesService.h"

#include <cstdio>
#include <cstdlib>

#include "platform/games/ServiceUrl.h"
#include "platform/web/GamesPage.h"

namespace host::web {

namespace {
const std::string kAccount = "account";
const std::string kRun = "run/";

std::string RunKey(uint64_t number) {
    // Twelve digits with leading zeros make text order match number order: 7 becomes
    // "run/000000000007". The longest uint64_t has 20 digits, so 24 bytes hold it with its
    // terminator.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%012llu", static_cast<unsigned long long>(number));
    return kRun + digits;
}
}  // namespace

// Each request a fetch of the page's, answered by its id.
class FetchGamesService::Fetch final : public games::Transport {
public:
    Fetch(std::string baseUrl, long timeoutMs) : baseUrl_(std::move(baseUrl)), timeoutMs_(timeoutMs) {}

    void Send(const games::Request& request, std::function<void(games::Answer)> done) override {
        const uint32_t id = ++last_;
        // The callback is filed before the fetch starts, so it is in place whenever the answer
        // comes.
        waiting_[id] = std::move(done);
        PageFetch(id, request.method, games::JoinUrl(baseUrl_, request.path), request.token, request.body, timeoutMs_);
    }

    void Answer(uint32_t id, long status, std::string body) {
        const auto it = waiting_.find(id);
        if (it == waiting_.end()) return;
        // Taken out and erased before it runs: the callback may send another request, which
        // changes this map, and a second answer to the same id then finds nothing.
        std::function<void(games::Answer)> done = std::move(it->second);
        waiting_.erase(it);
        games::Answer a;
        // Anything outside 1 to 999 counts as no answer, and the body is then the reason, cut to
        // 200 bytes. A 404 is still an answer: its body is passed on and no error is set.
        a.status = status > 0 && status < 1000 ? status : 0;
        if (a.status == 0) a.error = "the games server did not answer: " + body.substr(0, 200);
        else a.body = std::move(body);
        done(std::move(a));
    }

private:
    std::string baseUrl_;
    long timeoutMs_;
    uint32_t last_ = 0;
    std::map<uint32_t, std::function<void(games::Answer)>> waiting_;
};

// The account and the runs as items of the page's storage: "account", "run/NUMBER".
class FetchGamesService::PageStore final : public games::ClientStore {
public:
    std::string Account() const override {
        const auto it = GamesItems().find(kAccount);
        return it == GamesItems().end() ? "" : it->second;
    }
    bool KeepAccount(const std::string& text) override {
        // An empty text means forgetting the account, which is done by removing the item and
        // reports success.
        if (!text.empty()) return PutGamesItem(kAccount, text);
        RemoveGamesItem(kAccount);
        return true;
    }
    std::vector<uint64_t> Runs() const override {
        std::vector<uint64_t> numbers;  // the map's order is the numbers' (fixed width)
        for (const auto& [key, text] : GamesItems()) {
            // Twelve is the width RunKey writes, so a run's key is 16 characters; "account" and
            // other items are passed over.
            if (key.size() != kRun.size() + 12 || key.compare(0, kRun.size(), kRun) != 0) continue;
            const std::string digits = key.substr(kRun.size());
            if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
            numbers.push_back(std::strtoull(digits.c_str(), nullptr, 10));
        }
        return numbers;
    }
    std::optional<std::string> Run(uint64_t number) const override {
        const auto it = GamesItems().find(RunKey(number));
        return it == GamesItems().end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool KeepRun(uint64_t number, const std::string& body) override { return PutGamesItem(RunKey(number), body); }
    void DropRun(uint64_t number) override { RemoveGamesItem(RunKey(number)); }
};

FetchGamesService::FetchGamesService(games::ClientOptions options, ServiceQueue& queue, long timeoutMs)
    : ClientService(queue), fetch_(std::make_unique<Fetch>(options.baseUrl, timeoutMs)), store_(std::make_unique<PageStore>()) {
    // The options are moved only here, after the initialiser list has read baseUrl from them.
    client_ = std::make_unique<games::GamesClient>(std::move(options), *fetch_, *store_);
}

// Defined here because unique_ptr needs the full Fetch and PageStore to delete them. The client is
// the last member, so it is destroyed first, while both still exist.
FetchGamesService::~FetchGamesService() = default;

void FetchGamesService::Answer(uint32_t id, long status, std::string body) { fetch_->Answer(id, status, std::move(body)); }

}  // namespace host::web
