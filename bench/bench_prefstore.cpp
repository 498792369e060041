// Durable write and open of the prefs store, with per-call percentiles: a game that saves
// during play cares about the slow calls, which a mean hides. Goals: write p99 <= 1 ms, and
// p99.9 <= 1 ms when the game checkpoints between runs (no checkpoint lands in a write), and
// p99.9 <= 0.2 ms for the writes the game makes during a rally.
#include <algorithm>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "platform/sqlite/OpenStore.h"
#include "rally/GameState.h"

namespace {

using bench::BenchDir;
using bench::Clock;
using bench::ReportPercentiles;
using bench::SecondsSince;
constexpr int kKeys = 60;  // about what a profile holds

std::string KeyName(int n) { return "pref." + std::to_string(n % kKeys); }

void FillProfile(host::PrefStore& store) {
    for (int i = 0; i < kKeys; ++i) {
        if (i % 3 == 0) store.SetInt(KeyName(i), i);
        if (i % 3 == 1) store.SetFloat(KeyName(i), static_cast<float>(i) / 4.0f);
        if (i % 3 == 2) store.SetString(KeyName(i), std::string(24, 'a' + i % 26));
    }
}

template <typename Write>
void TimeWrites(benchmark::State& state, Write write) {
    BenchDir dir;
    host::OpenedStore opened = host::OpenDurableStore(dir.Path());
    if (!opened.store) return state.SkipWithError(opened.error.c_str());
    FillProfile(*opened.store);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int n = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        write(*opened.store, n++);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    if (!opened.store->LastError().empty()) state.SkipWithError(opened.store->LastError().c_str());
    ReportPercentiles(state, micros);
}

void BM_DurableSetInt(benchmark::State& state) {
    TimeWrites(state, [](host::PrefStore& store, int n) { store.SetInt(KeyName(n), n); });
}

void BM_DurableSetFloat(benchmark::State& state) {
    TimeWrites(state, [](host::PrefStore& store, int n) { store.SetFloat(KeyName(n), static_cast<float>(n) * 0.5f); });
}

// The game reads the same keys over and over (the challenges' every frame or so): a read of
// a key already read or written.
void BM_DurableGetInt(benchmark::State& state) {
    BenchDir dir;
    host::OpenedStore opened = host::OpenDurableStore(dir.Path());
    if (!opened.store) return state.SkipWithError(opened.error.c_str());
    FillProfile(*opened.store);
    int n = 0;
    long long sum = 0;
    for (auto _ : state) sum += opened.store->GetInt(KeyName(3 * (n++ % (kKeys / 3))));
    benchmark::DoNotOptimize(sum);
}

// Play as the game saves: runs of writes with a Checkpoint() between them, outside the timed
// writes; the checkpoints' own cost is reported beside them.
void BM_DurableWriteBetweenCheckpoints(benchmark::State& state) {
    constexpr int kWritesPerRun = 300;
    BenchDir dir;
    host::OpenedStore opened = host::OpenDurableStore(dir.Path());
    if (!opened.store) return state.SkipWithError(opened.error.c_str());
    FillProfile(*opened.store);
    std::vector<double> micros;
    std::vector<double> checkpointMicros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int n = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        opened.store->SetInt(KeyName(n), n);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        if (++n % kWritesPerRun == 0) {
            const Clock::time_point between = Clock::now();
            opened.store->Checkpoint();
            checkpointMicros.push_back(SecondsSince(between) * 1e6);
        }
    }
    if (!opened.store->UnsavedError().empty()) state.SkipWithError(opened.store->UnsavedError().c_str());
    ReportPercentiles(state, micros);
    if (checkpointMicros.empty()) return;
    std::sort(checkpointMicros.begin(), checkpointMicros.end());
    state.counters["checkpoint_p50_us"] = checkpointMicros[checkpointMicros.size() / 2];
    state.counters["checkpoint_max_us"] = checkpointMicros.back();
}

void BM_OpenExistingStore(benchmark::State& state) {
    BenchDir dir;
    {
        host::OpenedStore opened = host::OpenDurableStore(dir.Path());
        if (!opened.store) return state.SkipWithError(opened.error.c_str());
        FillProfile(*opened.store);
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        host::OpenedStore opened = host::OpenDurableStore(dir.Path());
        const double seconds = SecondsSince(start);
        if (!opened.store || !opened.warnings.empty()) return state.SkipWithError("reopen was not clean");
        benchmark::DoNotOptimize(opened.store->GetInt(KeyName(0)));
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }  // closing is outside the timed part
    ReportPercentiles(state, micros);
}

// Fixed counts so that p99 rests on enough calls, including the log's periodic checkpoints.
BENCHMARK(BM_DurableSetInt)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableSetFloat)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableGetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableWriteBetweenCheckpoints)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenExistingStore)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);


// The durable store as the game writes it: the bot plays half an hour on it, and every write
// made while a run is on is timed (the checkpoints come between runs, as the game makes them).
class TimedWrites final : public host::PrefStore {
public:
    explicit TimedWrites(host::PrefStore& store) : store_(store) {}
    void SetInt(const std::string& key, int value) override { Time([&] { store_.SetInt(key, value); }); }
    void SetFloat(const std::string& key, float value) override { Time([&] { store_.SetFloat(key, value); }); }
    void SetString(const std::string& key, const std::string& value) override {
        Time([&] { store_.SetString(key, value); });
    }
    int GetInt(const std::string& key) const override { return store_.GetInt(key); }
    float GetFloat(const std::string& key) const override { return store_.GetFloat(key); }
    std::string GetString(const std::string& key) const override { return store_.GetString(key); }
    bool HasKey(const std::string& key) const override { return store_.HasKey(key); }
    void DeleteAll() override { store_.DeleteAll(); }
    std::optional<Value> Find(const std::string& key) const override { return store_.Find(key); }
    std::map<std::string, Value> Snapshot() const override { return store_.Snapshot(); }
    bool Checkpoint() override { return store_.Checkpoint(); }
    void RetryUnsaved() override { store_.RetryUnsaved(); }
    std::string UnsavedError() const override { return store_.UnsavedError(); }

    std::vector<double> inRun;  // microseconds per write made during a run

private:
    template <typename Write>
    void Time(Write write) {
        const Clock::time_point start = Clock::now();
        write();
        if (rally::state.gameOn) inRun.push_back(SecondsSince(start) * 1e6);
    }
    host::PrefStore& store_;
};

void BM_DurableWriteDuringRally(benchmark::State& state) {
    BenchDir dir;
    host::OpenedStore opened = host::OpenDurableStore(dir.Path());
    if (!opened.store) return state.SkipWithError(opened.error.c_str());
    TimedWrites timed(*opened.store);
    for (auto _ : state) {
        host::ManualClock clock;
        host::RecordingSound sound;
        game::Game game(timed, clock, sound);
        game::Bot bot(game);
        game.Launch({});
        bot.SetEnabled(true);
        bot.GetHabits().shops = true;
        for (long frame = 0; frame < 30L * 60L * 60L; ++frame) {
            game.Frame();
            bot.AfterFrame();
            sound.Clear();
        }
    }
    if (!opened.store->UnsavedError().empty()) state.SkipWithError(opened.store->UnsavedError().c_str());
    state.counters["writes"] = static_cast<double>(timed.inRun.size());
    ReportPercentiles(state, timed.inRun);
}
BENCHMARK(BM_DurableWriteDuringRally)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
