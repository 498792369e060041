#pragma once
#include <cstdint>

namespace host {

// The one source of game randomness (PCG32), so that a seed replays a run exactly.
class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();

    float Value();                     // [0, 1)
    float Range(float lo, float hi);   // between lo and hi
    int Range(int lo, int hiExclusive);  // [lo, hi); lo when the range is empty
    int Below(int bound) { return Range(0, bound); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

// The seed of the n-th run of a launch (a SplitMix64 step): runs of one launch differ, and the
// same launch seed gives the same runs.
uint64_t RunSeed(uint64_t launchSeed, uint64_t n);

}  // namespace host
