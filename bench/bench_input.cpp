// The cost of a tap on the canvas: which control is under it, with screens over one another.
#include <benchmark/benchmark.h>

#include "collection/CollectionManager.h"
#include "game/Game.h"

namespace {

void BM_HitTestUnderStackedScreens(benchmark::State& state) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{prefs, clock, sound};
    prefs.SetInt("TutorialCompleted", 1);
    prefs.SetInt("VerNum", 3);
    game.Launch({});
    game.Frame();
    // The collection open with the offers over it: the walk passes both screens.
    CollectionManager& collection = game.Collection();
    collection.OpenCollection();
    collection.OpenPlugScreen("Menu", "Currency");
    game.Frame();
    const host::Host& h = game.Host();
    long hits = 0;
    int k = 0;
    for (auto _ : state) {
        // A grid of points over the whole screen, one per call.
        const host::Vec2 px{static_cast<float>(k % 12) * 90.0f + 45.0f, static_cast<float>(k / 12 % 20) * 96.0f + 48.0f};
        ++k;
        const host::SceneObject* hit = h.canvas.HitTest(h.scene, h.camera, px);
        benchmark::DoNotOptimize(hit);
        hits += hit != nullptr;
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTestUnderStackedScreens)->Unit(benchmark::kMicrosecond);

}  // namespace
