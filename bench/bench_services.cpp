// A frame of play while the game posts to a games service that cannot keep up: a server that
// takes the connection and never answers, and one that is not there at all. The worst frame
// is the figure: the network waits belong to the service's worker, never to a frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"
#include "RedisServer.h"
#include "game/Game.h"
#include "platform/redis/RedisGamesService.h"

namespace {

struct PostingGame {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    host::Services services;
    game::Game game{prefs, clock, sound};
    std::unique_ptr<host::RedisGamesService> games;

    explicit PostingGame(int port) {
        games = std::make_unique<host::RedisGamesService>(host::RedisEndpoint{"127.0.0.1", port, "", ""}, "bench",
                                                          "Bench", services.queue);
        services.games = games.get();
        game.SetServices(services);
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        game.Launch(game::LaunchOptions{});
        bool answered = false;
        games->SignIn([&](bool) { answered = true; });
        testing_support::PumpUntil(services.queue, [&] { return answered; });
    }
    ~PostingGame() {
        game.Quit();
        games.reset();  // before the queue it answers into
    }
};

void RunPostingFrames(benchmark::State& state, int port) {
    PostingGame session(port);
    std::vector<double> micros;
    int64_t score = 0;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        session.games->ReportScore("hiscore", ++score, nullptr);
        session.game.Frame();
        micros.push_back(std::chrono::duration<double, std::micro>(bench::Clock::now() - start).count());
        session.clock.Advance(host::GameTime::kFrame);
    }
    state.counters["signed_in"] = session.games->IsSignedIn() ? 1 : 0;
    bench::ReportPercentiles(state, micros);
}

// Signs in (its first answer), then never answers again: each post waits out the command
// timeout on the worker, and the rest are turned away while it waits.
void BM_FrameWhilePostingToASilentServer(benchmark::State& state) {
    testing_support::ScriptedServer silent(":1\r\n");
    RunPostingFrames(state, silent.Port());
}
BENCHMARK(BM_FrameWhilePostingToASilentServer)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_FrameWhilePostingToNoServer(benchmark::State& state) {
    RunPostingFrames(state, testing_support::FreePort());
}
BENCHMARK(BM_FrameWhilePostingToNoServer)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
