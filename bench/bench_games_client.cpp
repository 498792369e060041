// A frame of play while the game talks to a games server that cannot keep up: one that takes
// the connection and never answers, and one that is not there at all. Each frame asks for a
// board and every second one posts a run; the worst frame is the figure: the waits belong to
// the client's worker, never to a frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"
#include "RedisServer.h"
#include "game/Game.h"
#include "platform/http/HttpGamesService.h"

namespace {

void RunFrames(benchmark::State& state, int port) {
    bench::BenchDir dir;
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    host::Services services;
    host::HttpGamesOptions options;
    options.baseUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    options.dataDir = dir.Path();
    options.boards = {{"hiscore", "hiscore"}};
    auto client = std::make_unique<host::HttpGamesService>(options, services.queue);
    services.games = client.get();
    services.runs = client.get();
    {
        game::Game game(prefs, clock, sound);
        game.SetServices(services);
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        game.Launch(game::LaunchOptions{});
        const std::string run(8000, 'r');  // a five-minute replay's size
        std::vector<double> micros;
        long frame = 0;
        for (auto _ : state) {
            const auto start = bench::Clock::now();
            client->LoadTopScores("hiscore", 25, nullptr);
            if (++frame % 60 == 0) client->PostRun(run, 1, 10);
            game.Frame();
            micros.push_back(std::chrono::duration<double, std::micro>(bench::Clock::now() - start).count());
            clock.Advance(host::GameTime::kFrame);
        }
        bench::ReportPercentiles(state, micros);
        game.Quit();
    }
    client.reset();  // before the queue it answers into
}

void BM_FrameWhileTalkingToASilentGamesServer(benchmark::State& state) {
    testing_support::ScriptedServer silent;
    RunFrames(state, silent.Port());
}
BENCHMARK(BM_FrameWhileTalkingToASilentGamesServer)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileTalkingToNoGamesServer(benchmark::State& state) { RunFrames(state, testing_support::FreePort()); }
BENCHMARK(BM_FrameWhileTalkingToNoGamesServer)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
