#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/Console.h"
#include "game/Game.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

// A launched game on an in-memory store, driven through the same touches a finger makes.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { Launch(); }

    // A player past the tutorial, so that a launch opens on the menu.
    void Launch(uint64_t seed = 1) {
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        LaunchOnStore(seed);
    }
    // Whatever the store holds decides where the launch opens.
    void LaunchOnStore(uint64_t seed = 1) {
        game::LaunchOptions options;
        options.seed = seed;
        game.Launch(options);
        game.Frame();
    }

    GameManager& gm() { return game.Manager(); }
    BallScript& ball() { return game.Ball(); }
    host::Host& host() { return game.Host(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    void Touch(host::TouchPhase phase, host::Vec2 world, int finger = 0) {
        host::Touch t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = game.WorldToScreen(world);
        t.worldPosition = world;
        game.QueueTouch(t);
    }
    void Tap(host::Vec2 p) {
        Touch(host::TouchPhase::Began, p);
        game.Frame();
        Touch(host::TouchPhase::Ended, p);
        game.Frame();
    }
    void Swipe(host::Vec2 from, host::Vec2 to) {
        Touch(host::TouchPhase::Began, from);
        game.Frame();
        Touch(host::TouchPhase::Moved, (from + to) * 0.5f);
        game.Frame();
        Touch(host::TouchPhase::Ended, to);
        game.Frame();
    }

    // Starts a run and walks the menu's transition so the serve is pending.
    void StartRun() {
        gm().StartGame("Menu");
        Seconds(1.0f);
    }

    host::Vec2 BallPos() { return ball().ballObject->localPosition; }
    host::Vec2 PlayerPos() { return gm().playerObject->localPosition; }

    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{prefs, clock, sound};
};

// Runs a console script on a fresh game; returns stdout, and the exit status through rc.
inline std::string RunScript(const std::string& script, int& rc, std::string* err = nullptr) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game(prefs, clock, sound);
    console::Console console(game, clock, prefs, game::LaunchOptions{});
    std::istringstream in(script);
    std::ostringstream out, errs;
    rc = console.Run(in, out, errs);
    if (err) *err = errs.str();
    return out.str();
}
