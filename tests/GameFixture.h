#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/Console.h"
#include "game/Game.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/BallScript.h"
#include "rally/GameState.h"

// A game on an in-memory store, a hand-wound wall clock and a sound output that records.
struct TestGame {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{prefs, clock, sound};
};

// A game the test launches and runs frame by frame, the wall clock running with game time.
class GameTest : public ::testing::Test, protected TestGame {
protected:
    // Creation hooks and the first frame, of firstFrame seconds.
    void LaunchGame(uint64_t seed, float firstFrame) {
        game::LaunchOptions options;
        options.seed = seed;
        game.Launch(options);
        Frames(1, firstFrame);
    }

    void Frames(int n, float dt = host::GameTime::kFrame) {
        for (int i = 0; i < n; ++i) {
            game.Frame(dt);
            clock.Advance(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    GameManager& gm() { return game.Manager(); }
    progress::Economy& economy() { return game.Economy(); }
    progress::Wallet& wallet() { return game.Economy().wallet; }
    BallScript& ball() { return game.Ball(); }
    DataManager& data() { return game.Data(); }
    host::Host& host() { return game.Host(); }
};

// A launched game, driven through the same touches a finger makes.
class GameFixture : public GameTest {
protected:
    void SetUp() override { Launch(); }

    // A player past the tutorial, so that a launch opens on the menu.
    void Launch(uint64_t seed = 1) {
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        LaunchOnStore(seed);
    }
    // Whatever the store holds decides where the launch opens.
    void LaunchOnStore(uint64_t seed = 1) { LaunchGame(seed, host::GameTime::kFrame); }

    void Touch(host::TouchPhase phase, host::Vec2 world, int finger = 0) { game.QueueWorldTouch(phase, finger, world); }
    void Tap(host::Vec2 p) {
        Touch(host::TouchPhase::Began, p);
        Frames(1);
        Touch(host::TouchPhase::Ended, p);
        Frames(1);
    }
    void Swipe(host::Vec2 from, host::Vec2 to) {
        Touch(host::TouchPhase::Began, from);
        Frames(1);
        Touch(host::TouchPhase::Moved, (from + to) * 0.5f);
        Frames(1);
        Touch(host::TouchPhase::Ended, to);
        Frames(1);
    }

    // The serve's swipe from the starting spot, across the opponent's half and its hitting line.
    void ServeSwipe() { Swipe({-1.0f, -3.5f}, {-0.5f, 0.5f}); }

    // Starts a run and walks the menu's transition so the serve is pending.
    void StartRun();

    host::Vec2 BallPos() { return ball().ballObject->localPosition; }
    host::Vec2 PlayerPos();
};

// Runs a console script on a fresh game; returns stdout, and the exit status through rc.
inline std::string RunScript(const std::string& script, int& rc, std::string* err = nullptr) {
    TestGame t;
    console::Console console(t.game, t.clock, t.prefs, game::LaunchOptions{});
    std::istringstream in(script);
    std::ostringstream out, errs;
    rc = console.Run(in, out, errs);
    if (err) *err = errs.str();
    return out.str();
}
