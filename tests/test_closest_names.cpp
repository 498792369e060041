// The console's suggestions for a name it does not know: the nearest names by edit distance,
// case-blind, nearest first and alphabetical among equals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Registry.h"

namespace {

host::Registry Names() {
    host::Registry r;
    for (const char* n : {"GameManager.score", "GameManager.scores", "GameManager.store", "GameManager.lives",
                          "BallScript.speed", "BallScript.spin", "Panel.a", "Panel.b", "Panel.c"})
        r.Field(n, [] { return host::Value(0); });
    for (const char* n : {"GameManager.StartGame", "GameManager.StopGame", "BallScript.Serve"})
        r.Op(n, [](const std::vector<host::Arg>&, std::string&) { return host::Value(); }, 0);
    return r;
}

TEST(ClosestNames, NearestFirstThenByNameAmongEquals) {
    const host::Registry r = Names();
    struct Case {
        std::string query;
        bool ops;
        size_t count;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // One letter off: the exact neighbour, then the two at distance 2, by name.
        {"GameManager.scor", false, 3, {"GameManager.score", "GameManager.scores", "GameManager.store"}},
        {"gamemanager.SCORE", false, 1, {"GameManager.score"}},  // case does not count
        {"GameManager.lifes", false, 2, {"GameManager.lives", "GameManager.scores"}},
        // Equally far names come alphabetically, whatever order the table keeps them in.
        {"Panel.x", false, 3, {"Panel.a", "Panel.b", "Panel.c"}},
        {"BallScript.sp", false, 2, {"BallScript.spin", "BallScript.speed"}},
        // Operations and fields are searched apart.
        {"GameManager.StartGam", true, 2, {"GameManager.StartGame", "GameManager.StopGame"}},
        {"BallScript.Serv", true, 5, {"BallScript.Serve", "GameManager.StartGame", "GameManager.StopGame"}},
        {"", false, 0, {}},
        // Nothing near at all: every name is as far, so the first by name.
        {std::string(48, 'z'), false, 1, {"BallScript.speed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(r.Closest(c.query, c.ops, c.count), c.expected);
    }
}

// A query longer than any name is compared by its start, and still finds the name it began as.
TEST(ClosestNames, ALongQueryIsMatchedByItsStart) {
    const host::Registry r = Names();
    EXPECT_EQ(r.Closest("BallScript.speed" + std::string(5000, 'q'), false, 1), std::vector<std::string>{"BallScript.speed"});
}

}  // namespace
