#include "host/WallClock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace host {

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t SystemClock::NowUtcMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The offset of the C library's local zone at an instant; 0 when it cannot tell.
static int64_t ZoneOffsetSeconds(int64_t utcMicros) {
    const std::time_t t = static_cast<std::time_t>(utcMicros / 1000000);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

int64_t SystemClock::LocalOffsetSeconds(int64_t utcMicros) const { return ZoneOffsetSeconds(utcMicros); }

int64_t ManualClock::LocalOffsetSeconds(int64_t utcMicros) const {
    return followsZone_ ? ZoneOffsetSeconds(utcMicros) : offsetSeconds_;
}

bool ManualClock::FollowTz() {
    const char* tz = std::getenv("TZ");
    offsetSeconds_ = 0;
    followsZone_ = tz && *tz;
    if (!followsZone_) return true;
#ifdef __wasi__
    return false;  // no zone database here: UTC, unless the page gives the offset
#else
    // localtime_r reads TZ only once unless asked again.
    tzset();
#ifdef __GLIBC__
    // A zone it cannot read becomes UTC under a name taken from the text, with no second name:
    // every zone it knows has one (the same as the first without summer time).
    return tzname[1] && tzname[1][0] != '\0';
#else
    return true;
#endif
#endif
}

const int64_t ManualClock::kEarliestMicros = DaysFromCivil(1, 1, 1) * 86400 * 1000000;
const int64_t ManualClock::kLatestMicros = (DaysFromCivil(10000, 1, 1) * 86400 - 1) * 1000000;

bool ManualClock::Advance(double seconds) {
    // Compared as doubles first: a cast of a value outside int64 is undefined.
    const double micros = std::trunc(seconds * 1e6);
    const double now = static_cast<double>(nowMicros_);
    if (!std::isfinite(micros) || now + micros < static_cast<double>(kEarliestMicros) ||
        now + micros > static_cast<double>(kLatestMicros)) return false;
    nowMicros_ += static_cast<int64_t>(micros);
    return true;
}

// Reads a field of digits (a leading '-' for the year) that ends at `end`; false otherwise.
static bool ReadField(const char*& at, const char* last, char end, int& out) {
    const auto res = std::from_chars(at, last, out);
    if (res.ec != std::errc() || res.ptr == at) return false;
    at = res.ptr;
    if (end == '\0') return at == last;
    if (at == last || *at != end) return false;
    ++at;
    return true;
}

bool ManualClock::SetLocal(const std::string& text) {
    int y, mo, d, h, mi, s;
    const char* at = text.data();
    const char* last = text.data() + text.size();
    if (!ReadField(at, last, '-', y) || !ReadField(at, last, '-', mo) || !ReadField(at, last, 'T', d) ||
        !ReadField(at, last, ':', h) || !ReadField(at, last, ':', mi) || !ReadField(at, last, '\0', s)) return false;
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
        return false;
    const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    const int64_t localSeconds = days * 86400 + h * 3600 + mi * 60 + s;
    // A zone offset is at most a day or so, but the field is any int64: keep the sum in range.
    auto offsetAt = [this](int64_t utcSeconds) {
        return std::clamp<int64_t>(LocalOffsetSeconds(utcSeconds * 1000000), -86400 * 2, 86400 * 2);
    };
    // The offset depends on the instant sought: a second guess settles it across a DST change.
    const int64_t guess = localSeconds - offsetAt(localSeconds);
    const int64_t utcSeconds = localSeconds - offsetAt(guess);
    const int64_t micros = utcSeconds * 1000000;
    if (micros < kEarliestMicros || micros > kLatestMicros) return false;
    nowMicros_ = micros;
    return true;
}

}  // namespace host
