// The console's names are made when a console first asks for them, not at every launch: they
// must still name everything the launch made before that ask, and follow each new launch.
#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>
#include <variant>

#include "ProgressFixture.h"
#include "collection/CollectionManager.h"
#include "console/Console.h"
#include "progress/SocialManager.h"

namespace {

class ConsoleRegistry : public ProgressFixture {
protected:
    void SetUp() override { Returning(); }
    std::string Run(console::Console& console, const std::string& line) {
        std::ostringstream out;
        const std::string error = console.RunLine(line, out);
        return error.empty() ? out.str() : "error: " + error;
    }
};

// Leaderboard rows are made when the screen first opens; opened before the first ask, they are
// named all the same.
TEST_F(ConsoleRegistry, NamesRowsAScreenMadeBeforeTheFirstAsk) {
    Launch();
    Frames(4);  // signed in
    SocialManager::instance->OpenFullLeaderboards();
    Frames(1);
    console::Console console(game, clock, prefs, game::LaunchOptions{});
    EXPECT_EQ(Run(console, "get HiscoreElement[1].loadingScoresHolder.active"),
              "HiscoreElement[1].loadingScoresHolder.active = true\n");
}

// Each launch's names reach that launch's objects: asked, relaunched and asked again.
TEST_F(ConsoleRegistry, FollowsEachLaunch) {
    Launch();
    ASSERT_EQ(game.Registry().Set("GameManager.score", "7"), "");
    EXPECT_EQ(rally::state.score, 7);
    Launch();
    EXPECT_EQ(host::ToJson(*game.Registry().Get("GameManager.score")), "0");
    ASSERT_EQ(game.Registry().Set("GameManager.score", "9"), "");
    EXPECT_EQ(rally::state.score, 9);
}

}  // namespace

namespace {

// Every console field and its value: the launch's state as scripts see it.
std::string AllFields(game::Game& game) {
    host::Registry& r = game.Registry();
    std::string out;
    for (const std::string& name : r.FieldNames()) out += name + " = " + host::ToJson(*r.Get(name)) + "\n";
    return out;
}

// A relaunch starts where a fresh process on the same store and clock starts, whatever the
// launch before it did: coins, a finished run, screens left open, fields set by hand.
TEST(Relaunch, StartsWhereAFreshProcessStarts) {
    TestGame played;
    played.prefs.SetInt("TutorialCompleted", 1);
    played.prefs.SetInt("VerNum", 3);
    console::Console console(played.game, played.clock, played.prefs, game::LaunchOptions{});
    std::ostringstream out;
    for (const char* line : {"launch", "tick 3", "call GameManager.ModifyAmount \"Currency\" 900",
                             "call GameManager.StartGame \"Menu\"", "wait 2", "set GameManager.score 14",
                             "call GameManager.EndGame \"Bounds\"", "wait 3", "call SettingsManager.OpenSettings",
                             "set BallScript.speed 33", "set GameManager.tableWidth 0.5", "tick 2", "quit"})
        ASSERT_EQ(console.RunLine(line, out), "") << line;

    TestGame fresh;
    for (const auto& [key, value] : played.prefs.Snapshot())
        std::visit([&, &key = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) fresh.prefs.SetInt(key, v);
            else if constexpr (std::is_same_v<T, float>) fresh.prefs.SetFloat(key, v);
            else fresh.prefs.SetString(key, v);
        }, value);
    fresh.clock.Set(played.clock.NowUtcMicros());
    ASSERT_GT(fresh.prefs.GetInt("aaaa"), 900);  // the coins were saved

    // One launch at a time: the game-wide state belongs to the launch. The fresh process's starts
    // from its statics' defaults. The frames are the automatic sign-in's: the games service stays
    // signed in between launches, as a phone's does, and a fresh one signs in again by itself.
    auto launch = [](TestGame& g) {
        g.game.Launch(game::LaunchOptions{});
        for (int k = 0; k < 4; ++k) g.game.Frame();
        std::string fields = AllFields(g.game);
        g.game.Quit();
        return fields;
    };
    const std::string relaunched = launch(played);
    rally::state = GameState{};
    CollectionManager::state = CollectionClassState{};
    const std::string launched = launch(fresh);
    ASSERT_GT(launched.size(), 10000u);
    if (relaunched != launched) {  // name the fields that differ, not two pages of text
        std::istringstream a(relaunched), b(launched);
        std::string x, y;
        while (std::getline(a, x) && std::getline(b, y)) EXPECT_EQ(x, y);
    }
    EXPECT_EQ(relaunched.size(), launched.size());
}

}  // namespace
