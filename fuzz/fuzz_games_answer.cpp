// Any answers of a games server to its client: the input is the answers in turn, each a line
// with the status and then the body, split by a line "----". The client asks the same calls
// every time; each hears back exactly once, a kept account is one address and one token, a board
// holds no more rows than asked for and no name longer than a row shows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

#include "MemoryClientStore.h"
#include "platform/games/GamesClient.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

struct Scripted : host::games::Transport {
    void Send(const host::games::Request&, std::function<void(host::games::Answer)> done) override {
        waiting.push_back(std::move(done));
    }
    // Answers what waits with the next scripted answers, then with silence.
    void Drain() {
        while (!waiting.empty()) {
            auto done = std::move(waiting.front());
            waiting.pop_front();
            host::games::Answer a;
            if (!answers.empty()) {
                a = std::move(answers.front());
                answers.pop_front();
            }
            done(std::move(a));
        }
    }
    std::deque<std::function<void(host::games::Answer)>> waiting;
    std::deque<host::games::Answer> answers;
};


std::deque<host::games::Answer> Answers(const std::string& in) {
    std::deque<host::games::Answer> out;
    size_t at = 0;
    while (at <= in.size()) {
        const size_t end = in.find("\n----\n", at);
        const std::string part = in.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t line = part.find('\n');
        host::games::Answer a;
        a.status = std::strtol(part.substr(0, line).c_str(), nullptr, 10);
        a.body = line == std::string::npos ? "" : part.substr(line + 1);
        out.push_back(std::move(a));
        if (end == std::string::npos) break;
        at = end + 6;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scripted net;
    net.answers = Answers(std::string(reinterpret_cast<const char*>(data), size));
    testing_support::MemoryClientStore store;
    host::games::ClientOptions options;
    options.baseUrl = "https://games.example/";
    options.boards = {{"board", "hiscore"}};
    options.achievements = {{"achievement", "achievement_hidden"}};
    options.mostQueuedRuns = 2;
    host::games::GamesClient client(options, net, store);

    int heard = 0, asked = 0;
    auto once = [&heard] { ++heard; };
    for (int round = 0; round < 2; ++round) {
        asked += 6;
        client.SignIn([&](bool) { once(); });
        client.LoadTopScores("board", 3, [&](bool ok, std::vector<host::ScoreEntry> top) {
            once();
            if (top.size() > 3 || (!ok && !top.empty())) Fail("a board of more rows than asked, or a failed one with rows");
            for (const host::ScoreEntry& e : top)
                if (e.userName.size() > 64) Fail("a name longer than a row shows");
        });
        client.LoadPlayerScore("board", [&](bool ok, std::optional<host::ScoreEntry> me) {
            once();
            if (!ok && me) Fail("a failed load with a place");
            if (me && me->rank < 1) Fail("a place below the first");
        });
        client.LoadAchievementSteps("achievement", [&](bool, int64_t) { once(); });
        client.IncrementAchievement("achievement", 5, [&](bool) { once(); });
        client.LoadTopScores("no such board", 3, [&](bool ok, std::vector<host::ScoreEntry>) {
            once();
            if (ok) Fail("a board the server does not have");
        });
        client.PostRun("replay", 7);
        net.Drain();
        client.PostQueued();
        net.Drain();
    }
    if (heard != asked) Fail("a call heard back other than once");
    if (store.runs.size() > 2) Fail("more runs kept than the bound");
    if (!store.account.empty()) {
        const size_t first = store.account.find('\n');
        if (store.account.compare(0, first, options.baseUrl) != 0 || store.account.back() != '\n' ||
            store.account.find('\n', first + 1) != store.account.size() - 1)
            Fail("a kept account that is not one address and one token");
    }
    return 0;
}
