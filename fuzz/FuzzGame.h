#pragma once
// What every fuzz target shares: a game on an in-memory store, the input reader and the checks
// that must hold after every input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "challenges/ChallengeManager.h"
#include "game/Game.h"
#include "progress/DataManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

namespace fuzz {

// Reads the fuzzer's bytes front to back; past the end every read is zero.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string Text(size_t most) {
        const size_t n = std::min<size_t>(U8() % (most + 1), size_ - std::min(at_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

[[noreturn]] inline void Fail(const char* what, double value) {
    std::fprintf(stderr, "invariant broken: %s (%g)\n", what, value);
    std::abort();
}

inline void CheckFinite(const char* what, host::Vec2 v) {
    if (!std::isfinite(v.x)) Fail(what, v.x);
    if (!std::isfinite(v.y)) Fail(what, v.y);
}

// Positions and speeds stay numbers. The wallet and the lives are checked only where no console
// `set` can write them directly (checkProgress).
inline void CheckInvariants(game::Game& game, bool checkProgress) {
    if (!game.IsLaunched()) return;
    GameManager& gm = game.Manager();
    BallScript& ball = game.Ball();
    if (gm.playfieldView.playerObject) CheckFinite("player position", gm.playfieldView.playerObject->localPosition);
    if (gm.playfieldView.enemyObject) CheckFinite("opponent position", gm.playfieldView.enemyObject->localPosition);
    if (ball.ballObject) CheckFinite("ball position", ball.ballObject->localPosition);
    if (!std::isfinite(ball.speed)) Fail("ball speed", ball.speed);
    CheckFinite("ball direction", ball.movingDirection);
    if (!checkProgress) return;
    const bool unlimited = game.Host().prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1;
    if (rally::state.lives > rally::state.maxLives) Fail("lives above the most", rally::state.lives);
    if (!unlimited && rally::state.lives < 0) Fail("lives below zero", rally::state.lives);
    const progress::Wallet& wallet = game.Economy().wallet;
    if (wallet.coins.amount < 0) Fail("coins below zero", wallet.coins.amount);
    if (wallet.diamonds.amount < 0) Fail("diamonds below zero", wallet.diamonds.amount);
    // An active challenge has a goal to reach and a progress that is a number.
    ChallengeManager& challenges = game.Challenges();
    for (int slot = 0; slot < ChallengeManager::kSlots; ++slot) {
        const int state = challenges.slots[slot].state;
        if (state != 0 && state != 1) Fail("challenge state", state);
        if (state != 1) continue;
        if (!(challenges.GetChallengeGoal(slot) >= 1.0f)) Fail("active challenge goal", challenges.GetChallengeGoal(slot));
        const float progress = challenges.GetChallengeProgress(slot);
        if (!std::isfinite(progress) || progress < 0.0f) Fail("active challenge progress", progress);
    }
}

// One game per input, on a fresh store and clock, so inputs never leak into each other.
struct Session {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{prefs, clock, sound};
};

}  // namespace fuzz
