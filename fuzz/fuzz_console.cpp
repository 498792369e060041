// The console's script reader and command parser on arbitrary text.
#include <sstream>

#include "FuzzGame.h"
#include "console/Console.h"

namespace {
constexpr long long kFrameBudget = 600;  // frames one input may run, so each input stays quick

// Frames a line would run; lines past the budget are skipped, not run.
long long FramesOf(const std::vector<std::string>& w) {
    if (w.empty()) return 0;
    double n = 0.0;
    if (w[0] == "tick") return w.size() > 1 ? (host::ParseFloat(w[1], n) ? static_cast<long long>(std::min(n, 1e9)) : 0) : 1;
    if (w[0] == "wait") return w.size() > 1 && host::ParseFloat(w[1], n) ? static_cast<long long>(std::min(n, 1e9) * 60.0) : 0;
    if (w[0] == "swipe") return w.size() > 4 && host::ParseFloat(w[4], n) ? static_cast<long long>(std::min(n, 1e9)) + 2 : 8;
    if (w[0] == "tap") return 2;
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session s;
    console::Console console(s.game, s.clock, s.prefs, game::LaunchOptions{});
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::string line;
    long long frames = 0;
    while (std::getline(in, line)) {
        std::string error;
        const long long cost = FramesOf(console::Console::Tokenize(line, error));
        if (cost < 0 || frames + cost > kFrameBudget) continue;
        frames += cost;
        console.RunLine(line, out);
        // `set` may write any wallet or lives on purpose; positions and speeds must still be numbers.
        fuzz::CheckInvariants(s.game, false);
        out.str("");
    }
    return 0;
}
