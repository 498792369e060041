#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/WallClock.h"

// The saved clock ("sysString"): a local date and time as one signed 64-bit number. The UTC
// instant counts ticks of 100 ns since 0001-01-01 00:00:00; bit 63 marks it as a local time.
namespace savedclock {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;       // 9999-12-31 23:59:59.9999999
inline constexpr int64_t kTicksCeiling = int64_t{1} << 62;

// Clamped to the range the encoding can hold.
int64_t UtcTicksFromUnixMicros(int64_t utcMicros);
int64_t UnixMicrosFromTicks(int64_t utcTicks);

int64_t Encode(int64_t utcTicks);
// The UTC ticks, or nullopt when they lie outside the dates the clock can name.
std::optional<int64_t> Decode(int64_t saved);
// Decode of a decimal text; nullopt for anything that is not a whole number.
std::optional<int64_t> Parse(const std::string& text);

// Ticks of the local date and time at a UTC instant, by the zone offset at that instant.
int64_t LocalTicks(const host::WallClock& clock, int64_t utcTicks);
int64_t NowUtcTicks(const host::WallClock& clock);

}  // namespace savedclock
