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
// It stays within the years 1 to 9999, where every instant and difference fits 64 bits.
// Its local time is a fixed offset (0 unless set), or the rules of the zone TZ names.
class ManualClock final : public WallClock {
public:
    static const int64_t kEarliestMicros;  // 0001-01-01T00:00:00Z
    static const int64_t kLatestMicros;    // 9999-12-31T23:59:59Z

    int64_t NowUtcMicros() const override { return nowMicros_; }
    int64_t LocalOffsetSeconds(int64_t utcMicros) const override;

    void Set(int64_t utcMicros) { nowMicros_ = utcMicros; }
    // False, leaving the clock where it was, when the move is not a number or would leave the years.
    bool Advance(double seconds);
    void SetOffset(int64_t seconds) {
        offsetSeconds_ = seconds;
        followsZone_ = false;
    }
    // Local time by the zone TZ names, DST included, as the system clock has it; UTC when TZ is
    // unset or empty. Reads TZ now. False when TZ names a zone the C library does not know: it
    // then keeps UTC, which the caller should say.
    bool FollowTz();

    // "YYYY-MM-DDTHH:MM:SS" (year 1 to 9999) read as local time at that moment's offset; false
    // when malformed or out of range.
    bool SetLocal(const std::string& text);

private:
    int64_t nowMicros_ = 1767225600LL * 1000000;  // 2026-01-01T00:00:00Z
    int64_t offsetSeconds_ = 0;
    bool followsZone_ = false;
};

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);

}  // namespace host
