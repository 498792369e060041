#pragma once
// Runs the bot plays on a fresh game, each as its replay, for tests that post or watch them.
#include <vector>

#include "GameFixture.h"
#include "game/Bot.h"
#include "game/Replay.h"

namespace testing_support {

struct BotReplayOptions {
    uint64_t seed = 1;
    size_t count = 1;
    bool shortRuns = false;         // a few shots each, to watch quickly
    int* shownLevel = nullptr;      // the level the game shows after them
};

inline std::vector<game::RunReplay> BotReplays(const BotReplayOptions& o) {
    TestGame t;
    std::vector<game::RunReplay> runs;
    t.game.Recorder().SetSink([](void* to, const game::RunReplay& r) { static_cast<std::vector<game::RunReplay>*>(to)->push_back(r); },
                              &runs);
    t.prefs.SetInt("TutorialCompleted", 1);
    t.prefs.SetInt("VerNum", 3);
    game::LaunchOptions launch;
    launch.seed = o.seed;
    t.game.Launch(launch);
    game::Bot bot(t.game);
    bot.SetEnabled(true);
    if (o.shortRuns) {
        bot.GetHabits().capLow = 4;
        bot.GetHabits().capHigh = 8;
    }
    for (long frame = 0; frame < 60L * 60 * 60 && runs.size() < o.count; ++frame) {
        t.game.Frame();
        t.clock.Advance(host::GameTime::kFrame);
        bot.AfterFrame();
    }
    if (o.shownLevel) *o.shownLevel = rally::state.playerLevel + 1;
    return runs;
}

}  // namespace testing_support
