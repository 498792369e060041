#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

// Every event of the launch, in order (tests and the console read them), passed on to the
// sink when the platform gave one.
class Analytics {
public:
    void Send(const AnalyticsEvent& event);
    int Count(const std::string& name, const std::string& parameter) const;

    std::vector<AnalyticsEvent> events;
    AnalyticsSink* sink = nullptr;
};

// {"event": NAME, "parameter": PARAMETER, "value": N, "utc_micros": T}
std::string AnalyticsJsonLine(const AnalyticsEvent& event);

// Appends one JSON line per event to a file, flushed at once: a killed game keeps what it sent.
class JsonLinesAnalyticsFile final : public AnalyticsSink {
public:
    explicit JsonLinesAnalyticsFile(const std::string& path);

    bool IsOpen() const { return out_.is_open(); }
    // The latest failure as one line for stderr, "" if none.
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

    void Write(const AnalyticsEvent& event) override;

private:
    std::string path_;
    std::ofstream out_;
    std::string error_;
};

}  // namespace host
