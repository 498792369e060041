// The console's names are made when a console first asks for them, not at every launch: they
// must still name everything the launch made before that ask, and follow each new launch.
#include <gtest/gtest.h>

#include <sstream>

#include "ProgressFixture.h"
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
