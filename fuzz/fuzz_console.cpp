// The console's script reader and command parser on arbitrary text.
#include <algorithm>
#include <sstream>

#include "FuzzGame.h"
#include "console/BotCommand.h"
#include "console/Console.h"
#include "game/Bot.h"

namespace {
constexpr long long kFrameBudget = 600;  // frames one input may run, so each input stays quick

// Frames a line would run; lines past the budget are skipped, not run.
long long FramesOf(const std::vector<std::string>& w) {
    auto count = [&](size_t at, double scale, long long otherwise) -> long long {
        double n = 0.0;
        if (w.size() <= at || !host::ParseFloat(w[at], n)) return otherwise;
        return static_cast<long long>(std::clamp(n * scale, 0.0, 1e9));
    };
    if (w.empty()) return 0;
    if (w[0] == "tick") return count(1, 1.0, 1);
    if (w[0] == "wait") return count(1, 60.0, 0);
    if (w[0] == "swipe") return count(5, 1.0, 6) + 2;
    if (w[0] == "tap") return 2;
    if (w[0] == "bot" && w.size() > 1 && w[1] == "until") return count(4, 60.0, 36000);
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session s;
    console::Console console(s.game, s.clock, s.prefs, game::LaunchOptions{});
    game::Bot bot(s.game);
    console::AddBotCommand(console, bot);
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
