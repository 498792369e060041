#pragma once
#include <cstdint>
#include <string>

namespace host {

// Local date and time, injectable: the console sets it, the desktop reads the system clock.
// Instants are Unix microseconds (UTC); the zone offset turns them into local time.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual int64_t NowUtcMicros() const = 0;
    virtual int64_t LocalOffsetSeconds(int64_t utcMicros) const = 0;  // local − UTC at that instant
};

class SystemClock final : public WallClock {
public:
    int64_t NowUtcMicros() const override;
    int64_t LocalOffsetSeconds(int64_t utcMicros) const override;
};

// Set by hand; runs on with game time when Advance is called by the frame loop.
class ManualClock final : public WallClock {
public:
    int64_t NowUtcMicros() const override { return nowMicros_; }
    int64_t LocalOffsetSeconds(int64_t) const override { return offsetSeconds_; }

    void Set(int64_t utcMicros) { nowMicros_ = utcMicros; }
    void Advance(double seconds) { nowMicros_ += static_cast<int64_t>(seconds * 1e6); }
    void SetOffset(int64_t seconds) { offsetSeconds_ = seconds; }

    // "YYYY-MM-DDTHH:MM:SS" read as local time at the current offset; false when malformed.
    bool SetLocal(const std::string& text);

private:
    int64_t nowMicros_ = 1767225600LL * 1000000;  // 2026-01-01T00:00:00Z
    int64_t offsetSeconds_ = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);

}  // namespace host
