/*
 * Advances a 64-bit state one step per 32-bit draw and scales that draw to floats and integer
 * ranges, so an added or removed draw shifts the results after it.
 */
#include "host/Random.h"

namespace host {

void Random::Seed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::Value() {
    // 24 bits fit a float exactly, so the largest result stays below 1.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

int Random::Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    // High word of the product: draw 0x80000000 with span 6 gives 3.
    return lo + static_cast<int>((static_cast<uint64_t>(NextU32()) * span) >> 32);
}

uint64_t RunSeed(uint64_t launchSeed, uint64_t n) {
    uint64_t z = launchSeed + n * 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace host
