#include "host/Analytics.h"

#include <cerrno>
#include <cstdio>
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

JsonLinesAnalyticsFile::JsonLinesAnalyticsFile(const std::string& path, uintmax_t maxBytes)
    : path_(path), maxBytes_(maxBytes) {
    Open(std::ios::out | std::ios::app);
    // stat, not std::filesystem: the core builds for wasm32-wasi, whose C++ library has none.
    struct stat info {};
    size_ = ::stat(path.c_str(), &info) == 0 ? static_cast<uintmax_t>(info.st_size) : 0;
}

void JsonLinesAnalyticsFile::Open(std::ios::openmode mode) {
    out_.open(path_, mode);
    if (!out_.is_open()) {
        error_ = "tablerally: cannot open " + path_ + " for analytics: " + std::strerror(errno);
        return;
    }
#ifndef __wasi__  // WASI has no file modes
    // What the player did is theirs alone, like the saved state beside it. A failure is ignored.
    (void)::chmod(path_.c_str(), S_IRUSR | S_IWUSR);
#endif
}

void JsonLinesAnalyticsFile::Write(const AnalyticsEvent& event) {
    if (!out_.is_open()) return;
    const std::string line = AnalyticsJsonLine(event) + '\n';
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        out_.close();
        (void)std::rename(path_.c_str(), (path_ + ".1").c_str());
        // A file that cannot be set aside is started over rather than left to grow.
        Open(std::ios::out | std::ios::trunc);
        size_ = 0;
        if (!out_.is_open()) return;
    }
    out_ << line;
    out_.flush();
    size_ += line.size();
    if (!out_ && error_.empty()) error_ = "tablerally: cannot write analytics to " + path_;
}

}  // namespace host
