#include "host/Analytics.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "host/Registry.h"

namespace host {

void Analytics::Send(const AnalyticsEvent& event) {
    ++counts_[{event.name, event.parameter}];
    events.push_back(event);
    if (sink) sink->Write(event);
}

int Analytics::Count(const std::string& name, const std::string& parameter) const {
    const auto it = counts_.find({name, parameter});
    return it == counts_.end() ? 0 : it->second;
}

std::string AnalyticsJsonLine(const AnalyticsEvent& event) {
    return "{\"event\": " + ToJson(Value(event.name)) + ", \"parameter\": " + ToJson(Value(event.parameter)) +
           ", \"value\": " + std::to_string(event.value) + ", \"utc_micros\": " + std::to_string(event.utcMicros) + "}";
}

JsonLinesAnalyticsFile::JsonLinesAnalyticsFile(const std::string& path)
    : path_(path), out_(path, std::ios::out | std::ios::app) {
    if (!out_.is_open()) {
        error_ = "tablerally: cannot open " + path + " for analytics: " + std::strerror(errno);
        return;
    }
#ifndef __wasi__  // WASI has no file modes
    // What the player did is theirs alone, like the saved state beside it. A failure is ignored.
    (void)::chmod(path.c_str(), S_IRUSR | S_IWUSR);
#endif
}

void JsonLinesAnalyticsFile::Write(const AnalyticsEvent& event) {
    if (!out_.is_open()) return;
    out_ << AnalyticsJsonLine(event) << '\n';
    out_.flush();
    if (!out_ && error_.empty()) error_ = "tablerally: cannot write analytics to " + path_;
}

}  // namespace host
