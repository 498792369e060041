#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/Analytics.h"
#include "host/Canvas.h"
#include "host/Events.h"
#include "host/GameTime.h"
#include "host/Input.h"
#include "host/Physics.h"
#include "host/PrefStore.h"
#include "host/Random.h"
#include "host/ScreenStack.h"
#include "host/Registry.h"
#include "host/SceneObject.h"
#include "host/Sequencer.h"
#include "host/Services.h"
#include "host/Sound.h"
#include "host/UrlOpener.h"
#include "host/WallClock.h"

namespace host {

// Everything the game takes from its platform, for one launch.
struct Host {
    Host(PrefStore& prefStore, WallClock& wallClock, SoundOutput& soundOutput, Services& platformServices)
        : prefs(prefStore), clock(wallClock), sound(soundOutput), services(platformServices) {
        canvas.screens = &screens;
    }
    // A host without service providers, for tests of other parts.
    Host(PrefStore& prefStore, WallClock& wallClock, SoundOutput& soundOutput)
        : Host(prefStore, wallClock, soundOutput, unattached_) {}
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Scene scene;
    Physics physics{scene};
    Sequencer sequencer;
    GameTime time;
    Random random;
    // The rally's own draws, seeded afresh at each run's start, so that the run replays from its
    // seed and its touches whatever the menus drew before it.
    Random runRandom;
    uint64_t launchSeed = 0;
    uint64_t runsSeeded = 0;
    std::optional<uint64_t> pinnedRunSeed;  // a replay's: the next run takes this seed
    uint64_t runSeed = 0;                   // the current run's
    Camera camera;
    Canvas canvas;
    ScreenStack screens;  // the screens that lie over one another, top first (game/ fills it)
    InputFrame input;
    Registry registry;
    Analytics analytics;
    Events events;  // cross-controller reactions, for this launch

    PrefStore& prefs;
    WallClock& clock;
    SoundOutput& sound;
    Services& services;  // ads, purchases, games service, links

    std::string appVersion = TABLERALLY_VERSION;
    bool quitRequested = false;  // the platform ends the application after the frame
    // Every link the game asked to open this launch, in order; the platform's opener, if any, gets each.
    std::vector<std::string> openedUrls;
    UrlOpener* urlOpener = nullptr;

    // The launch's own opener first (the window's), else the services' (the console's record).
    void OpenUrl(const std::string& url) {
        openedUrls.push_back(url);
        if (UrlOpener* opener = urlOpener ? urlOpener : services.urls) opener->Open(url);
    }
    void RequestQuit() { quitRequested = true; }

    // Seeds runRandom for a run starting now; a replay's pinned seed wins once.
    void SeedRun() {
        runSeed = pinnedRunSeed ? *pinnedRunSeed : RunSeed(launchSeed, ++runsSeeded);
        pinnedRunSeed.reset();
        runRandom.Seed(runSeed);
    }

    bool IsTouchOverUi(Vec2 screenPx) const { return canvas.HitTest(scene, camera, screenPx) != nullptr; }

private:
    Services unattached_;
};

}  // namespace host
