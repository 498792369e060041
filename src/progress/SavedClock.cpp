/*
 * Converts between Unix microseconds, UTC ticks and the marked 64-bit form that is saved. Encode
 * and Decode are a pair: one folds a negative count into the bits below the markers, the other
 * unfolds it and rejects what no date can hold. Parse feeds Decode from text.
 */
#include "progress/SavedClock.h"

#include <algorithm>

#include "host/Registry.h"

namespace savedclock {

namespace {
constexpr int64_t kLowTwoBits = kTicksCeiling - 1;  // every bit below the two marker bits
constexpr uint64_t kLocalMarker = uint64_t{1} << 63;
// Far enough from the limits that ticks and their differences stay inside 64 bits.
constexpr int64_t kMicrosLimit = 390'000'000'000'000'000;
}  // namespace

int64_t UtcTicksFromUnixMicros(int64_t utcMicros) {
    const int64_t micros = std::clamp(utcMicros, -kMicrosLimit, kMicrosLimit);
    return std::clamp(micros * 10 + kUnixEpochTicks, -kTicksCeiling, kTicksCeiling - 1);
}

int64_t UnixMicrosFromTicks(int64_t utcTicks) { return (utcTicks - kUnixEpochTicks) / 10; }

int64_t Encode(int64_t utcTicks) {
    int64_t ticks = std::clamp(utcTicks, -kTicksCeiling, kTicksCeiling - 1);
    if (ticks < 0) ticks += kTicksCeiling;
    return static_cast<int64_t>(static_cast<uint64_t>(ticks) | kLocalMarker);
}

std::optional<int64_t> Decode(int64_t saved) {
    // Drops bits 62 and 63, so a value saved without the local marker decodes alike.
    int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(saved) & static_cast<uint64_t>(kLowTwoBits));
    // A time within a day before 0001-01-01 was written with 2^62 added.
    if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
    // For example, -1 tick is saved as 2^62 - 1 under the marker and comes back as -1; two days
    // before year 1 stays a huge positive count and is refused here.
    if (ticks < -kTicksPerDay || ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

std::optional<int64_t> Parse(const std::string& text) {
    long long value = 0;
    if (!host::ParseInt(text, value)) return std::nullopt;
    return Decode(static_cast<int64_t>(value));
}

int64_t LocalTicks(const host::WallClock& clock, int64_t utcTicks) {
    const int64_t offset = clock.LocalOffsetSeconds(UnixMicrosFromTicks(utcTicks));
    return utcTicks + std::clamp<int64_t>(offset, -86'400, 86'400) * kTicksPerSecond;
}

int64_t NowUtcTicks(const host::WallClock& clock) { return UtcTicksFromUnixMicros(clock.NowUtcMicros()); }

}  // namespace savedclock
