// The games server under load: 2 server processes and 4 verifier workers on one redis-server
// take TABLERALLY_BENCH_RUNS posted runs (10,000 by default) from 50 concurrent clients. Reports
// the runs verified per second, the post latency, and the workers' CPU per verified minute of
// play. Bounded: it gives up after TABLERALLY_BENCH_SECONDS (600 by default).
// TABLERALLY_BENCH_SERVER names another build of tablerally-server, to compare two in turns.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "RedisServer.h"
#include "crash/ChildProcess.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "game/Replay.h"

namespace {

using nlohmann::json;

// An unset or empty variable gives the fallback. Anything else goes through strtol, so "5k" reads
// as 5 and text with no leading number as 0, not as the fallback.
long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Distinct runs a bot played, to post over and over.
std::vector<game::RunReplay> BotRuns(size_t count) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game g(prefs, clock, sound);
    std::vector<game::RunReplay> runs;
    // The lambda captures nothing; the vector reaches it through the void pointer, and each
    // finished run is copied in.
    g.Recorder().SetSink([](void* to, const game::RunReplay& r) { static_cast<std::vector<game::RunReplay>*>(to)->push_back(r); }, &runs);
    prefs.SetInt("TutorialCompleted", 1);
    prefs.SetInt("VerNum", 3);
    g.Launch({});
    game::Bot bot(g);
    bot.SetEnabled(true);
    // The cap is 432,000 frames, two hours of play at 60 frames a second. Fewer runs than asked
    // for, even none, can come back, so the caller checks for an empty list.
    for (long frame = 0; frame < 60L * 60 * 120 && runs.size() < count; ++frame) {
        g.Frame();
        bot.AfterFrame();
    }
    return runs;
}

// User and system CPU seconds of a process so far.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The process name sits in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last ')'. Two characters on is field 3, the state.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    // Skips fields 3 to 13, leaving the stream at 14 and 15, user and system time in clock ticks.
    for (int i = 0; i < 11; ++i) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_ServerTakesPostedRuns(benchmark::State& state) {
    const long total = EnvNumber("TABLERALLY_BENCH_RUNS", 10000);
    const long seconds = EnvNumber("TABLERALLY_BENCH_SECONDS", 600);
    constexpr int kClients = 50, kServers = 2, kWorkers = 4;
    const char* other = std::getenv("TABLERALLY_BENCH_SERVER");
    const std::string binary = other && *other ? other : TABLERALLY_SERVER_BINARY;
    const std::vector<game::RunReplay> runs = BotRuns(8);
    if (runs.empty()) return state.SkipWithError("the bot played no run");
    // Declared before the processes, so it is destroyed after them.
    testing_support::RedisServer redis(testing_support::FreePort());
    if (!redis.Ready()) return state.SkipWithError("no redis-server");
    const std::string url = "redis://127.0.0.1:" + std::to_string(redis.Port());
    std::vector<int> ports;
    std::vector<std::unique_ptr<crash::Child>> processes;
    for (int s = 0; s < kServers; ++s) {
        ports.push_back(testing_support::FreePort());
        processes.push_back(std::make_unique<crash::Child>(
            binary, std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(ports.back()), "--redis", url,
                                                               "--threads", "32", "--limit-address", "1000000000",
                                                               "--limit-account", "1000000000", "--limit-signups", "1000000000"}));
    }
    // Only the verifiers' pids are kept, which leaves the servers' CPU out of the worker figure.
    std::vector<pid_t> workers;
    for (int w = 0; w < kWorkers; ++w) {
        processes.push_back(std::make_unique<crash::Child>(binary, std::vector<std::string>{"--verify", "--redis", url}));
        workers.push_back(processes.back()->Pid());
    }
    // Any HTTP response, whatever its status, ends the wait for a server. After 200 tries, at
    // least 4 s of sleeping, the benchmark goes on regardless.
    for (int port : ports)
        for (int i = 0; i < 200 && !httplib::Client("127.0.0.1", port).Get("/v1/boards/hiscore"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // Encoded once before the clock starts, so the clients' latencies hold no encoding work.
    std::vector<std::string> bodies;
    for (const game::RunReplay& r : runs)
        bodies.push_back(json{{"entries", {{"hiscore", r.score}}}, {"replay", game::ToBase64(game::EncodeReplay(r))}}.dump());

    for (auto _ : state) {
        std::mutex mutex;
        std::vector<double> micros;
        std::vector<std::string> ids;
        std::atomic<long> next{0}, failed{0};
        double playedMinutes = 0;
        // Picks runs by the same index modulo as the clients do: with 8 runs, post 8 is run 0
        // again. 3600 frames make a minute, so a run of 5400 counts 1.5.
        for (long i = 0; i < total; ++i) playedMinutes += runs[static_cast<size_t>(i) % runs.size()].frames / 3600.0;
        const auto start = bench::Clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] {
                // Even-numbered clients use the first server and odd ones the second, 25 each.
                httplib::Client http("127.0.0.1", ports[static_cast<size_t>(c % kServers)]);
                http.set_keep_alive(true);
                http.set_tcp_nodelay(true);  // as the game's libcurl client does by default
                const auto made = http.Post("/v1/accounts", "{}", "application/json");
                // A client with no account counts as one failure and takes no posts; the other
                // clients share out the work.
                if (!made || made->status != 201) return void(failed += 1);
                const std::string token = json::parse(made->body).value("token", "");
                const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
                std::vector<double> mine;
                std::vector<std::string> myIds;
                // The atomic counter hands each index to exactly one client, so faster clients
                // post more and the total stays fixed.
                for (long i; (i = next++) < total;) {
                    const auto t0 = bench::Clock::now();
                    const auto r = http.Post("/v1/runs", auth, bodies[static_cast<size_t>(i) % bodies.size()], "application/json");
                    // Recorded before the status is looked at, so failed posts count in the
                    // latencies too.
                    mine.push_back(std::chrono::duration<double, std::micro>(bench::Clock::now() - t0).count());
                    if (!r || r->status != 202) {
                        ++failed;
                        continue;
                    }
                    myIds.push_back(json::parse(r->body, nullptr, false).value("run", ""));
                }
                // Each client merges its own lists once, at the end, so no post waits on the lock.
                std::lock_guard<std::mutex> lock(mutex);
                micros.insert(micros.end(), mine.begin(), mine.end());
                ids.insert(ids.end(), myIds.begin(), myIds.end());
            });
        for (std::thread& t : clients) t.join();
        const double posted = std::chrono::duration<double>(bench::Clock::now() - start).count();

        // Until every run is settled, or the time is up.
        httplib::Client check("127.0.0.1", ports[0]);
        // This count hides the outer `other`, the server path from the environment.
        long verified = 0, other = 0;
        // Counted from the start of posting, so slow posting leaves less time for verification.
        const auto deadline = start + std::chrono::seconds(seconds);
        for (const std::string& id : ids) {
            for (;;) {
                const auto r = check.Get("/v1/runs/" + id);
                const std::string s = r ? json::parse(r->body, nullptr, false).value("state", "") : "";
                // Past the deadline each remaining id still gets one look, without sleeping. A run
                // still queued then, or a request with no response, counts as not verified.
                if (s != "queued" || bench::Clock::now() > deadline) {
                    if (s == "verified") ++verified;
                    else ++other;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        // Covers posting as well as the wait: 9,000 runs verified in 300 s give 30 per second.
        const double elapsed = std::chrono::duration<double>(bench::Clock::now() - start).count();
        // CPU is summed over all workers since they started. For example, 20,000 played minutes on
        // 600 CPU seconds give 20,000 / 10 = 2,000.
        double cpu = 0;
        for (pid_t w : workers) cpu += CpuSeconds(w);
        bench::ReportPercentiles(state, micros);
        state.counters["runs_posted"] = static_cast<double>(ids.size());
        state.counters["posts_failed"] = static_cast<double>(failed);
        state.counters["runs_verified"] = static_cast<double>(verified);
        state.counters["runs_not_verified"] = static_cast<double>(other);
        state.counters["posting_s"] = posted;
        state.counters["verified_per_s"] = verified / elapsed;
        // One worker core's play verified per minute of its CPU: the goal is 300 or more.
        state.counters["play_minutes_per_worker_cpu_minute"] = cpu > 0 ? playedMinutes / (cpu / 60.0) : 0;
    }
}
// One iteration is already the whole load. Real time is used because the work happens in other
// threads and processes, which this thread's CPU time would miss.
BENCHMARK(BM_ServerTakesPostedRuns)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
