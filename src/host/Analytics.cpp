#include "host/Analytics.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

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
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    size_ = ec ? 0 : size;
}

void JsonLinesAnalyticsFile::Open(std::ios::openmode mode) {
    out_.open(path_, mode);
    if (!out_.is_open()) {
        error_ = "tablerally: cannot open " + path_ + " for analytics: " + std::strerror(errno);
        return;
    }
    // What the player did is theirs alone, like the saved state beside it.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
}

void JsonLinesAnalyticsFile::Write(const AnalyticsEvent& event) {
    if (!out_.is_open()) return;
    const std::string line = AnalyticsJsonLine(event) + '\n';
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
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
