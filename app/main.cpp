// tablerally: the desktop game, or with --headless the scripted console.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "console/BotCommand.h"
#include "console/Console.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "host/PlayerName.h"
#include "scene/content/Content.h"
#if TABLERALLY_HAS_STORE
#include "PlatformServices.h"
#include "platform/games/ServiceUrl.h"
#include "platform/http/HttpGamesService.h"
#include "platform/sqlite/DataDir.h"
#include "platform/sqlite/OpenStore.h"
#endif
#ifdef TABLERALLY_HAS_WINDOW
#include "desktop/Desktop.h"
#endif

namespace {

const char* kHelp = R"(usage: tablerally [options]

Table Rally: table tennis, seen from above. Tap to walk, double-tap to dash,
swipe to shoot while your ring lights up around the ball's shadow.

options:
  --headless            run without a window, driven by a console script
  --script FILE         run the console script FILE ('-' reads standard input)
  --build-type TYPE     Production (default) or Demo
  --data-dir DIR        keep the saved state in DIR (created with mode 0700) and append
                        analytics to DIR/analytics.jsonl; without it the console's store
                        lives in memory
  --bot                 the autoplayer plays while the script runs ('bot on|off' in a script)
  --games-service URL   the window's boards and achievements on a games server,
                        https://host/ (http:// on loopback), remembered in the data dir;
                        or on a shared Redis server, redis://[user:password@]host:port
                        (default: the remembered server, else kept in the data dir)
  --games-account NAME  the account to play under there (default: one made for the data dir
                        and kept in it); another installation signs in with the same name
  --version             the version of the game
  --help                this text

exit status: 0; 1 when the script failed, the data dir cannot be used, or some
progress could not be saved; 2 for a bad command line

)";

struct Args {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool bot = false;
    std::string script;
    std::string buildType = "Production";
    std::string dataDir;
    std::string gamesService;
    std::string gamesAccount;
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
        else if (a == "--version") args.version = true;
        else if (a == "--bot") args.bot = true;
        else if (a == "--script") { if (!value(args.script)) return false; }
        else if (a == "--games-service") { if (!value(args.gamesService)) return false; }
        else if (a == "--games-account") {
            if (!value(args.gamesAccount)) return false;
            if (args.gamesAccount.empty()) { error = "--games-account needs a name"; return false; }
            // Every player of the server sees it: never a line break, a control character or a page of text.
            if (!host::IsCleanName(args.gamesAccount)) {
                error = "--games-account takes a name of at most " + std::to_string(host::kMaxNameChars) +
                        " printable characters, without spaces at its ends";
                return false;
            }
        }
        else if (a == "--data-dir") {
            if (!value(args.dataDir)) return false;
            if (args.dataDir.empty()) { error = "--data-dir needs a directory"; return false; }
        }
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

// The saved state of the console: in memory, or durable in a data dir.
struct ConsoleStore {
    host::MemoryPrefStore memory;
    std::unique_ptr<host::PrefStore> durable;
#if TABLERALLY_HAS_STORE
    host::SqlitePrefStore* sqlite = nullptr;  // the durable store, for the window's services
#endif
    std::unique_ptr<host::JsonLinesAnalyticsFile> analytics;

    host::PrefStore& Prefs() { return durable ? *durable : memory; }
};

bool OpenConsoleStore(const std::string& dataDir, ConsoleStore& store) {
    if (dataDir.empty()) return true;
#if TABLERALLY_HAS_STORE
    host::OpenedStore opened = host::OpenDurableStore(dataDir);
    for (const std::string& warning : opened.warnings) std::cerr << warning << "\n";
    if (!opened.store) {
        std::cerr << opened.error << "\n";
        return false;
    }
    store.sqlite = opened.store.get();
    store.durable = std::move(opened.store);
    // Analytics are a record, not the game: a file that cannot be opened is reported and skipped.
    store.analytics = std::make_unique<host::JsonLinesAnalyticsFile>(dataDir + "/analytics.jsonl");
    if (!store.analytics->IsOpen()) {
        std::cerr << store.analytics->Error() << "\n";
        store.analytics.reset();
    }
    return true;
#else
    (void)store;
    std::cerr << "tablerally: this build has no durable store; run without --data-dir\n";
    return false;
#endif
}

// A write that never reached the disk fails the run, whatever the script or the window said;
// the store has told the player why, once.
int WithSavesChecked(host::PrefStore& prefs, int code) {
    const bool saved = prefs.Checkpoint();
    return saved || code != 0 ? code : 1;
}

int RunScript(const Args& args, console::Console& console) {
    if (args.script == "-") return console.Run(std::cin, std::cout, std::cerr);
    std::ifstream file(args.script);
    if (!file) {
        std::cerr << "tablerally: cannot open script '" << args.script << "': " << std::strerror(errno) << "\n";
        return 1;
    }
    return console.Run(file, std::cout, std::cerr);
}

int RunConsole(const Args& args) {
    ConsoleStore store;
    if (!OpenConsoleStore(args.dataDir, store)) return 1;
    host::PrefStore& prefs = store.Prefs();
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game(prefs, clock, sound);
    game.SetAnalyticsSink(store.analytics.get());
    game::LaunchOptions options;
    options.buildType = args.buildType;
#if TABLERALLY_HAS_STORE
    // Against a games server, its client stands in for the games double and takes the runs.
    std::unique_ptr<host::HttpGamesService> server;
    if (!args.gamesService.empty()) {
        host::HttpGamesOptions serverOptions;
        if (const std::string e = GamesServerOptions(args.gamesService, args.dataDir, args.gamesAccount, serverOptions); !e.empty()) {
            std::cerr << e << "\n";
            return 2;
        }
        server = std::make_unique<host::HttpGamesService>(serverOptions, game.Services().queue);
        game.Services().games = server.get();
        game.Services().runs = server.get();
    }
#endif
    console::Console console(game, clock, prefs, options);
    game::Bot bot(game);
    console::AddBotCommand(console, bot);
    bot.SetEnabled(args.bot);
    const int code = RunScript(args, console);
    game.Quit();  // a run still waiting on its continue goes to the server's client while it is there
    return WithSavesChecked(prefs, code);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    if (!ParseArgs(argc, argv, args, error)) {
        std::cerr << "tablerally: " << error << "\n";
        return 2;
    }
    if (args.version) {
        std::cout << "tablerally " << TABLERALLY_VERSION << "\n";
        return 0;
    }
    if (args.help) {
        std::cout << kHelp;
#ifdef TABLERALLY_HAS_WINDOW
        std::cout << desktop::kWindowHelp << "\n\n";
#endif
        std::cout << console::Console::Usage() << "\n";
        return 0;
    }
    // A broken authored table would play wrong in ways no save can mend: refuse to start.
    if (const std::optional<std::string> problem = content::FirstContentProblem(
            content::ShippedCatalogue(), content::ShippedChallengeTemplates(), content::ShippedPowerUps())) {
        std::cerr << "tablerally: content: " << *problem << "\n";
        return 1;
    }
    // A folder opens as an empty stream: it would run nothing and succeed.
    struct stat info {};
    if (!args.script.empty() && args.script != "-" && ::stat(args.script.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::cerr << "tablerally: cannot open script '" << args.script << "': it is a folder\n";
        return 1;
    }
    if (!args.headless) {
#ifdef TABLERALLY_HAS_WINDOW
        // SDL starts only here: the console never touches it.
#if TABLERALLY_HAS_STORE
        // The window plays on the player's own saved state unless told otherwise.
        if (args.dataDir.empty()) {
            const host::DataDirResult dir = host::DefaultDataDir();
            if (!dir.error.empty()) {
                std::cerr << dir.error << "\n";  // it says what to do
                return 1;
            }
            args.dataDir = dir.path;
        }
#endif
        ConsoleStore store;
        if (!OpenConsoleStore(args.dataDir, store)) return 1;
        args.window.buildType = args.buildType;
        args.window.script = args.script;
        args.window.bot = args.bot;
        if (!args.dataDir.empty()) args.window.placeFile = args.dataDir + "/window";
#if TABLERALLY_HAS_STORE
        PlatformServices services;
        if (const std::string e = services.Open(*store.sqlite, args.dataDir, args.gamesService, args.gamesAccount); !e.empty()) {
            std::cerr << e << "\n";
            return services.BadAddress() ? 2 : 1;  // as --help says of a bad command line
        }
        args.window.services = &services.Services();
#endif
        return WithSavesChecked(store.Prefs(), desktop::Run(args.window, store.Prefs(), store.analytics.get()));
#else
        std::cerr << "tablerally: this build has no window; run it with --headless --script FILE\n";
        return 2;
#endif
    }
#if TABLERALLY_HAS_STORE
    const bool gamesServer = !args.gamesService.empty() && host::games::IsGamesServer(args.gamesService);
#else
    const bool gamesServer = false;  // no network client in this build
#endif
    if ((!args.gamesService.empty() && !gamesServer) || (args.gamesService.empty() && !args.gamesAccount.empty())) {
        // The console plays on its deterministic doubles, so that a script replays exactly; a
        // games server it can play against, as a verifier or a test does.
        std::cerr << "tablerally: --headless takes --games-service https://host/ only (a games server)\n";
        return 2;
    }
    if (args.script.empty()) {
        std::cerr << "tablerally: --headless needs --script FILE ('-' for standard input)\n";
        return 2;
    }
    return RunConsole(args);
}
