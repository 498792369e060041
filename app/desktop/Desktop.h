#pragma once
#include <string>

#include "host/Analytics.h"
#include "host/PrefStore.h"

namespace host {
struct Services;
}

// The window: the game with a mouse or fingers, sound and drawing. Only this part knows SDL.
namespace desktop {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // by --window: then it must fit the screen; this size, this once
    bool fullscreen = false;
    std::string placeFile;   // where the window's size and full screen are kept, or empty
    host::Services* services = nullptr;  // the platform's services; the console's doubles when null
    std::string screenshot;  // --screenshot FILE: one shot after `after` seconds of play, then exit
    double after = 1.0;
    bool fast = false;       // scripts run as fast as frames can be drawn
    bool stats = false;      // start-up time and peak memory on exit
    std::string buildType = "Production";
    std::string script;      // console script driving the live game
    bool bot = false;        // the autoplayer plays
    bool reducedMotion = false;  // no shake or squash
};

extern const char* kWindowHelp;

// Consumes argv[i] (and its value) when it is a window option: true when taken, or error set.
bool ParseWindowOption(int argc, char** argv, int& i, WindowOptions& options, std::string& error);

int Run(const WindowOptions& options, host::PrefStore& prefs, host::AnalyticsSink* analytics = nullptr);

}  // namespace desktop
