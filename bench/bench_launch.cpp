// A returning player's launch: the scene, the creation hooks and the first frame's loads, on a
// store that already holds a profile. Per-launch percentiles: a slow start is felt every time.
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "game/Game.h"
#include "platform/sqlite/OpenStore.h"
#include "rally/GameManager.h"

namespace {

// A few runs' worth of progress, as the game itself writes it.
void PlayAProfile(host::PrefStore& prefs, host::ManualClock& clock, host::SoundOutput& sound) {
    prefs.SetInt("TutorialCompleted", 1);
    prefs.SetInt("VerNum", 3);
    game::Game game(prefs, clock, sound);
    game.Launch({});
    game.Frame();
    // The scores 8, 9 and 10 are set directly instead of being played for; the 240 frames after
    // each end let the game go on before the next run starts.
    for (int run = 0; run < 3; ++run) {
        game.Manager().StartGame(run ? "Retry" : "Menu");
        rally::state.score = 8 + run;
        game.Manager().EndGame("Bounds");
        for (int f = 0; f < 240; ++f) game.Frame();
    }
}

// The game that played the profile is destroyed before the timed one is made, so the progress
// reaches the latter through prefs. One Game is then launched again for each sample.
void TimeLaunches(benchmark::State& state, host::PrefStore& prefs) {
    host::ManualClock clock;
    host::RecordingSound sound;
    PlayAProfile(prefs, clock, sound);
    game::Game game(prefs, clock, sound);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const bench::Clock::time_point start = bench::Clock::now();
        game.Launch({});
        game.Frame();
        const double seconds = bench::SecondsSince(start);
        benchmark::DoNotOptimize(rally::state.lives);
        // Only Launch and the first Frame are in the reported time; moving the clock on a minute
        // and emptying the recorded sounds come after the reading.
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        clock.Advance(60.0);
        sound.Clear();
    }
    // Launches that did not find the played profile would give misleading figures, so the
    // benchmark reports an error instead.
    if (rally::state.lives != 8 || game.Economy().xp.amount == 0) state.SkipWithError("the profile did not load");
    bench::ReportPercentiles(state, micros);
}

void BM_LaunchToFirstFrameMemoryStore(benchmark::State& state) {
    host::MemoryPrefStore prefs;
    TimeLaunches(state, prefs);
}

void BM_LaunchToFirstFrameDurableStore(benchmark::State& state) {
    // Declared before the store, so destroyed after it: the store is closed by the time its
    // directory is removed.
    bench::BenchDir dir;
    host::OpenedStore opened = host::OpenDurableStore(dir.Path());
    if (!opened.store) return state.SkipWithError(opened.error.c_str());
    TimeLaunches(state, *opened.store);
    if (!opened.store->LastError().empty()) state.SkipWithError(opened.store->LastError().c_str());
}

// UseManualTime makes the library take the times given to SetIterationTime. With 2000 launches,
// p999 reads index 1998, the second slowest.
BENCHMARK(BM_LaunchToFirstFrameMemoryStore)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchToFirstFrameDurableStore)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
