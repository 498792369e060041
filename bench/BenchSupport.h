/*
 * Gives a benchmark a directory of its own for as long as a BenchDir lives, and turns the
 * microseconds gathered call by call into counters on its State.
 */
#pragma once
// Shared by the benchmarks: a scratch directory and per-call percentiles.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

class BenchDir {
public:
    BenchDir() {
        // mkdtemp fills in the X's in place, hence the mutable copy; if it fails, path_ stays
        // empty and the destructor removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "tablerally-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    // The index is truncated and capped at the last sample: of 600 samples, p50 reads index 300
    // and p999 index 599, the maximum itself.
    const auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);  // the log's checkpoints (one in ~1000 writes) show here
    state.counters["max_us"] = micros.back();
}

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace bench
