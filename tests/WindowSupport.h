#pragma once
#include <cstdlib>
#include <string>

namespace testing_support {

inline bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Why the window cannot be tested here, or empty.
inline std::string WhyNoWindow() {
    if (!Succeeds(std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window")) return "this build has no window";
    if (!Succeeds("command -v xvfb-run")) return "xvfb-run is not installed (tools/setup installs it)";
    return "";
}

}  // namespace testing_support
