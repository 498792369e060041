// tablerally: the desktop game, or with --headless the scripted console.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "console/Console.h"
#include "game/Game.h"
#ifdef TABLERALLY_HAS_WINDOW
#include "desktop/Desktop.h"
#endif

namespace {

const char* kHelp = R"(usage: tablerally [options]

Table Rally: table tennis, seen from above. Tap to walk, double-tap to dash,
swipe to shoot while the ball is in your ring.

options:
  --headless            run without a window, driven by a console script
  --script FILE         run the console script FILE ('-' reads standard input)
  --build-type TYPE     Production (default) or Demo
  --help                this text

)";

struct Args {
    bool headless = false;
    bool help = false;
    std::string script;
    std::string buildType = "Production";
#ifdef TABLERALLY_HAS_WINDOW
    desktop::WindowOptions window;
#endif
};

bool ParseArgs(int argc, char** argv, Args& args, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) { error = a + " needs a value"; return false; }
            out = argv[++i];
            return true;
        };
        if (a == "--headless") args.headless = true;
        else if (a == "--help" || a == "-h") args.help = true;
        else if (a == "--script") { if (!value(args.script)) return false; }
        else if (a == "--build-type") {
            if (!value(args.buildType)) return false;
            if (args.buildType != "Production" && args.buildType != "Demo") {
                error = "--build-type is Production or Demo, not '" + args.buildType + "'";
                return false;
            }
        } else {
#ifdef TABLERALLY_HAS_WINDOW
            if (desktop::ParseWindowOption(argc, argv, i, args.window, error)) continue;
            if (!error.empty()) return false;
#endif
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    return true;
}

int RunConsole(const Args& args) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game(prefs, clock, sound);
    game::LaunchOptions options;
    options.buildType = args.buildType;
    console::Console console(game, clock, prefs, options);

    if (args.script == "-") return console.Run(std::cin, std::cout, std::cerr);
    std::ifstream file(args.script);
    if (!file) {
        std::cerr << "tablerally: cannot open script '" << args.script << "': " << std::strerror(errno) << "\n";
        return 1;
    }
    return console.Run(file, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    if (!ParseArgs(argc, argv, args, error)) {
        std::cerr << "tablerally: " << error << "\n";
        return 2;
    }
    if (args.help) {
        std::cout << kHelp;
#ifdef TABLERALLY_HAS_WINDOW
        std::cout << desktop::kWindowHelp << "\n\n";
#endif
        std::cout << console::Console::Usage() << "\n";
        return 0;
    }
    if (!args.headless) {
#ifdef TABLERALLY_HAS_WINDOW
        // SDL starts only here: the console never touches it.
        host::MemoryPrefStore prefs;
        args.window.buildType = args.buildType;
        args.window.script = args.script;
        return desktop::Run(args.window, prefs);
#else
        std::cerr << "tablerally: this build has no window; run it with --headless --script FILE\n";
        return 2;
#endif
    }
    if (args.script.empty()) {
        std::cerr << "tablerally: --headless needs --script FILE ('-' for standard input)\n";
        return 2;
    }
    return RunConsole(args);
}
