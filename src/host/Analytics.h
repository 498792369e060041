#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "host/RecentList.h"

namespace host {

// One custom event: a name with one int parameter.
struct AnalyticsEvent {
    std::string name;
    std::string parameter;
    int value = 0;
    int64_t utcMicros = 0;  // when it was sent, by the wall clock
};

// Where events go beyond the launch: the platform's service, or a file.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsEvent& event) = 0;
};

// The launch's latest events, in order (tests and the console read them), each passed on to the
// sink when the platform gave one. A launch may run for days headless: older events go, and
// Count still counts them.
class Analytics {
public:
    static constexpr size_t kKeptEvents = 1024;

    void Send(const AnalyticsEvent& event);
    // Every event of the launch with this name and parameter, kept or not.
    int Count(const std::string& name, const std::string& parameter) const;

    RecentList<AnalyticsEvent> events{kKeptEvents};
    AnalyticsSink* sink = nullptr;

private:
    std::map<std::pair<std::string, std::string>, int> counts_;  // the game sends a few dozen kinds
};

// {"event": NAME, "parameter": PARAMETER, "value": N, "utc_micros": T}
std::string AnalyticsJsonLine(const AnalyticsEvent& event);

// Appends one JSON line per event to a file, flushed at once: a killed game keeps what it sent.
// A file past maxBytes becomes PATH.1 (replacing the one before) and a new one starts, so the
// record of years of play stays within twice that.
class JsonLinesAnalyticsFile final : public AnalyticsSink {
public:
    static constexpr uintmax_t kMaxBytes = 1 << 20;

    explicit JsonLinesAnalyticsFile(const std::string& path, uintmax_t maxBytes = kMaxBytes);

    bool IsOpen() const { return out_.is_open(); }
    // The latest failure as one line for stderr, "" if none.
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

    void Write(const AnalyticsEvent& event) override;

private:
    void Open(std::ios::openmode mode);

    std::string path_;
    uintmax_t maxBytes_;
    uintmax_t size_ = 0;
    std::ofstream out_;
    std::string error_;
};

}  // namespace host
