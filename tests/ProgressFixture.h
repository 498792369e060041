#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/Game.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

// A game whose store the test fills before each launch, as a returning player's would be.
class ProgressFixture : public ::testing::Test {
protected:
    // A player past the tutorial, on versioned data: the store survives launches.
    void Returning() {
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
    }

    // Creation hooks and the first frame, which takes no time.
    void Launch() {
        game::LaunchOptions options;
        options.seed = seed;
        game.Launch(options);
        game.Frame(0.0f);
    }

    // Frames of play, the wall clock running with them.
    void Frames(int n, float dt = host::GameTime::kFrame) {
        for (int i = 0; i < n; ++i) {
            game.Frame(dt);
            clock.Advance(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A run that ends at once with the given score.
    void EndRunAt(int score, const std::string& start = "Menu") {
        gm().StartGame(start);
        GameManager::score = score;
        gm().EndGame("Bounds");
    }

    GameManager& gm() { return game.Manager(); }
    DataManager& data() { return game.Data(); }
    host::Host& host() { return game.Host(); }
    std::string Text(const host::SceneObject* o) { return o && o->text ? o->text->text : "<no text>"; }

    uint64_t seed = 1;
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{prefs, clock, sound};
};
