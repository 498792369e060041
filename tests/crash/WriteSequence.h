#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/PrefStore.h"

namespace crash {

// One step of the sequence; no value means DeleteAll.
struct Write {
    std::string key;
    std::optional<host::PrefStore::Value> value;
};

inline uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The n-th write (from 0) of the sequence named by seed: the child that makes it and the
// test that checks it compute the same one.
inline Write NthWrite(uint64_t seed, uint64_t n) {
    const uint64_t h = Mix(seed ^ Mix(n));
    if (h % 997 == 0) return {};
    const uint32_t bits = static_cast<uint32_t>(h >> 32);
    Write w{"key." + std::to_string((h >> 8) % 61), std::nullopt};  // few keys: most writes overwrite
    switch ((h >> 16) % 3) {
        case 0: w.value = static_cast<int>(bits); break;
        case 1: w.value = static_cast<float>(bits % 1000000) / 64.0f; break;
        default: w.value = std::string(bits % 300, static_cast<char>('a' + n % 26)) + std::to_string(n); break;
    }
    return w;
}

inline void Apply(host::PrefStore& store, const Write& w) {
    if (!w.value) return store.DeleteAll();
    if (const int* i = std::get_if<int>(&*w.value)) return store.SetInt(w.key, *i);
    if (const float* f = std::get_if<float>(&*w.value)) return store.SetFloat(w.key, *f);
    store.SetString(w.key, std::get<std::string>(*w.value));
}

}  // namespace crash
