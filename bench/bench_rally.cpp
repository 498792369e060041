// The cost of play: one frame of a busy rally, and the autoplayer playing an hour headless.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

#include "Allocations.h"
#include "powerups/PowerUpManager.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

namespace {

// Sound that goes nowhere: an hour of play would otherwise pile up a record of every clip.
class SilentSound final : public host::SoundOutput {
public:
    void Play(const std::string&, const std::string&, float, float) override {}
    void PlayLoop(const std::string&, const std::string&, float) override {}
    void StopSource(const std::string&) override {}
    void SetListenerVolume(float) override {}
};

struct BotSession {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    SilentSound sound;
    game::Game game{prefs, clock, sound};
    game::Bot bot{game};

    explicit BotSession(uint64_t seed) {
        // A returning player's store: the frames measured are the rally's, not the tutorial's.
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        game::LaunchOptions options;
        options.seed = seed;
        game.Launch(options);
        bot.SetEnabled(true);
    }
    void Frame() {
        game.Frame();
        bot.AfterFrame();
    }
};

// A rally with everything on the table: the ball in flight, the preview laid out, the robot.
struct BusyRally : BotSession {
    BusyRally() : BotSession(3) {
        while (!(rally::state.gameOn && !rally::state.gameOpeningInProgress && !rally::state.playersTurn)) Frame();
    }
    void KeepBusy() {
        rally::state.superVisionTimer = 1e6f;
        if (rally::state.gameOn && !rally::state.robotActive) game.Manager().SpawnRobotEnemy();
    }
};

// allocs_per_frame: the heap allocations of the game's frame, the bot's thinking left out. Goal: 0.
void BM_BusyRallyFrame(benchmark::State& state) {
    BusyRally rally;
    long inFlight = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        rally.KeepBusy();
        const uint64_t allocationsBefore = bench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        rally.game.Frame();
        const auto stop = std::chrono::steady_clock::now();
        allocations += bench::Allocations() - allocationsBefore;
        rally.bot.AfterFrame();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        inFlight += rally::state.ballInPlay && rally.game.Ball().ballObject->ActiveInHierarchy();
    }
    state.counters["in_flight"] = static_cast<double>(inFlight) / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyRallyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The busy rally with the table full of pick-ups and a badge for every boost: every pick-up's
// lifetime, every badge's ring, and the touch areas in the contact scan.
void BM_BusyRallyFrameWithPowerUps(benchmark::State& state) {
    BusyRally rally;
    PowerUpManager& powerUps = *PowerUpManager::instance;
    const char* boosts[] = {"LargeTable", "SmallTable", "SuperStrength", "SuperAgility", "BallSpeed", "BallSlow", "Sight"};
    long badges = 0;
    for (auto _ : state) {
        rally.KeepBusy();
        for (const auto& p : powerUps.PowerUps()) {
            if (!p->powerUpObject->ActiveSelf()) powerUps.SpawnPowerUp();
            p->liveTime = 7.0f;
        }
        // Taken again before they run out, so that every boost's badge keeps running.
        if (rally::state.superStrTimer < 5.0f)
            for (const char* boost : boosts) powerUps.CollectPowerUp(boost);
        const auto start = std::chrono::steady_clock::now();
        rally.game.Frame();
        const auto stop = std::chrono::steady_clock::now();
        rally.bot.AfterFrame();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        for (const auto& b : powerUps.Badges()) badges += b->running;
    }
    state.counters["badges"] = static_cast<double>(badges) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyRallyFrameWithPowerUps)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same frames with the bot's thinking counted in (its allocations too). Goal: 2 µs.
void BM_BusyRallyFrameWithBot(benchmark::State& state) {
    BusyRally rally;
    const uint64_t allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        rally.KeepBusy();
        rally.Frame();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyRallyFrameWithBot)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Goal: 10,000x real time with the shop on (an hour in 0.36 s).
void PlayAnHour(benchmark::State& state, bool shops) {
    constexpr long kFrames = 60L * 60L * 60L;
    int runs = 0, best = 0;
    for (auto _ : state) {
        BotSession session(static_cast<uint64_t>(state.range(0)));
        session.bot.GetHabits().shops = shops;
        for (long i = 0; i < kFrames; ++i) session.Frame();
        runs = session.bot.GetStats().runsEnded;
        best = session.bot.GetStats().best;
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_real_time"] = benchmark::Counter(3600.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["runs"] = runs;
    state.counters["best"] = best;
}
void BM_BotPlaysAnHour(benchmark::State& state) { PlayAnHour(state, false); }
BENCHMARK(BM_BotPlaysAnHour)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Claiming challenges and buying what it can afford between runs, as `bot shop on` does.
void BM_BotPlaysAnHourShopping(benchmark::State& state) { PlayAnHour(state, true); }
BENCHMARK(BM_BotPlaysAnHourShopping)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Memory over long play without a relaunch: the heap in use after a warm-up hour and after
// four more. Goal: at most 10 KiB a game hour, with and without the shop (argument 1).
void BM_BotHeapGrowthPerHour(benchmark::State& state) {
    constexpr long kHour = 60L * 60L * 60L;
    constexpr int kHours = 4;
    double perHour = 0.0;
    for (auto _ : state) {
        BotSession session(1);
        session.bot.GetHabits().shops = state.range(0) != 0;
        for (long i = 0; i < kHour; ++i) session.Frame();
        const size_t before = mallinfo2().uordblks;
        for (long i = 0; i < kHours * kHour; ++i) session.Frame();
        const size_t after = mallinfo2().uordblks;
        perHour = (static_cast<double>(after) - static_cast<double>(before)) / 1024.0 / kHours;
    }
    state.counters["KiB_per_hour"] = perHour;
}
BENCHMARK(BM_BotHeapGrowthPerHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
