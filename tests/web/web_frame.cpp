// What the native build draws for a console script, through the browser build's text (the
// glyph atlas): the fingerprint the page's tr_snapshot must give for the same script.
//   tablerally_web_frame ATLAS WIDTH HEIGHT SCRIPT   (the script runs after a first launch, as on the page)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasText.h"
#include "Snapshot.h"
#include "console/BotCommand.h"
#include "console/Console.h"
#include "desktop/Renderer.h"
#include "game/Bot.h"
#include "game/Game.h"

int main(int argc, char** argv) {
    if (argc != 5) { std::fprintf(stderr, "usage: tablerally_web_frame ATLAS WIDTH HEIGHT SCRIPT\n"); return 2; }
    std::ifstream atlasFile(argv[1], std::ios::binary);
    const std::vector<uint8_t> atlas((std::istreambuf_iterator<char>(atlasFile)), std::istreambuf_iterator<char>());
    web::AtlasText text;
    std::string error;
    if (!text.Load(atlas.data(), atlas.size(), error)) { std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str()); return 1; }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width < 1 || height < 1) { std::fprintf(stderr, "bad size\n"); return 2; }
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game(prefs, clock, sound);
    game::LaunchOptions options;
    const desktop::Viewport area = desktop::FitGameArea(width, height);
    options.screenWidth = area.w;
    options.screenHeight = area.h;
    console::Console console(game, clock, prefs, options);
    game::Bot bot(game);
    console::AddBotCommand(console, bot);
    std::ifstream script(argv[4]);
    std::stringstream lines;
    lines << "launch\n" << script.rdbuf();
    if (console.Run(lines, std::cout, std::cerr) != 0) return 1;
    if (!game.IsLaunched()) { std::fprintf(stderr, "the script left no game to draw\n"); return 1; }
    std::printf("%s\n", web::Fingerprint(web::SnapshotRgba(game.Host(), text, width, height)).c_str());
    return 0;
}
