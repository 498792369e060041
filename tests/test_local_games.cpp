// The local games service: one player's bests and steps in the data dir, across launches.
#include <gtest/gtest.h>

#include <optional>

#include "TempDir.h"
#include "platform/sqlite/LocalGamesService.h"
#include "platform/sqlite/OpenStore.h"

namespace {

using host::ScoreEntry;
using testing_support::TempDir;

// One launch of the game as far as the service is concerned: the store opened in a directory, the
// queue that carries the answers, and the service on top of both. Making a second one on the same
// directory plays the next launch.
struct LocalLaunch {
    explicit LocalLaunch(const std::string& dir) : opened(host::OpenDurableStore(dir)) {
        EXPECT_TRUE(opened.store) << opened.error;
        std::string error;
        games = host::LocalGamesService::Open(*opened.store, queue, error);
        EXPECT_TRUE(games) << error;
    }
    // Runs one call and pumps once, as the next frame would.
    template <typename... A, typename Call>
    std::tuple<A...> Ask(Call call) {
        // Stays empty until the callback has run, which lets the two checks below tell an answer
        // inside the call from one at the pump. The answer types are named by the caller, as they
        // cannot be deduced from a generic lambda.
        std::optional<std::tuple<A...>> got;
        // Wrapped in a std::function so that the caller's "done" has a concrete signature to pass
        // on to the service.
        call(std::function<void(A...)>([&](A... args) { got = std::make_tuple(args...); }));
        EXPECT_FALSE(got) << "answered inside the call";
        queue.Pump();
        EXPECT_TRUE(got) << "not answered at the next pump";
        // If no answer came, default values are returned, so the test goes on after the failed
        // check instead of throwing.
        return got.value_or(std::tuple<A...>{});
    }

    // The order matters: members are destroyed from the last to the first, so the service goes
    // before the queue and the store it was given.
    host::OpenedStore opened;
    host::ServiceQueue queue;
    std::unique_ptr<host::LocalGamesService> games;
};

TEST(LocalGames, BestsAndStepsNeedASignInAndOutliveTheLaunch) {
    TempDir dir;
    {
        // The inner scope ends this launch and closes its store before the next one opens the same
        // directory.
        LocalLaunch run(dir.Path());
        host::LocalGamesService& g = *run.games;
        // Refused for want of a sign-in, so this 9 must leave no trace.
        EXPECT_FALSE(std::get<0>(run.Ask<bool>([&](auto done) { g.ReportScore("hiscore", 9, done); })));
        EXPECT_TRUE(std::get<0>(run.Ask<bool>([&](auto done) { g.SignIn(done); })));
        // The lower score comes second and is accepted, but must not replace the best.
        for (int64_t score : {30, 12}) {
            EXPECT_TRUE(std::get<0>(run.Ask<bool>([&](auto done) { g.ReportScore("hiscore", score, done); })));
        }
        EXPECT_TRUE(std::get<0>(run.Ask<bool>([&](auto done) { g.IncrementAchievement("coins", 25, done); })));
        EXPECT_TRUE(std::get<0>(run.Ask<bool>([&](auto done) { g.IncrementAchievement("coins", 10, done); })));
        run.opened.store->DeleteAll();  // a progress reset: the service keeps its own
    }
    LocalLaunch next(dir.Path());
    host::LocalGamesService& g = *next.games;
    EXPECT_TRUE(std::get<0>(next.Ask<bool>([&](auto done) { g.SignIn(done); })));
    const auto [topOk, top] = next.Ask<bool, std::vector<ScoreEntry>>([&](auto done) { g.LoadTopScores("hiscore", 25, done); });
    EXPECT_TRUE(topOk);
    // One player has one entry per board: the best, 30, and neither the 12 nor the refused 9.
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, 30);
    EXPECT_EQ(top[0].rank, 1);
    const auto [ownOk, own] = next.Ask<bool, std::optional<ScoreEntry>>([&](auto done) { g.LoadPlayerScore("shots", done); });
    // Having no score on a board is not a failure: the call succeeds with an empty result.
    EXPECT_TRUE(ownOk);
    EXPECT_FALSE(own.has_value());
    const auto [stepsOk, steps] = next.Ask<bool, int64_t>([&](auto done) { g.LoadAchievementSteps("coins", done); });
    EXPECT_TRUE(stepsOk);
    // Steps add up where scores keep the best: 25 + 10 = 35, even after the store was emptied.
    EXPECT_EQ(steps, 35);
}

TEST(LocalGames, TheAccountIsMadeOnceAndAGivenOneIsKept) {
    TempDir dir;
    host::OpenedStore opened = host::OpenDurableStore(dir.Path());
    ASSERT_TRUE(opened.store);
    std::string error;
    const std::string made = host::GamesAccount(*opened.store, "", error);
    // rfind with start 0 looks only at the beginning, so this is a test for the prefix.
    EXPECT_EQ(made.rfind("player-", 0), 0u) << made;
    // An empty name asks for the account already kept, so a second call must not make another.
    EXPECT_EQ(host::GamesAccount(*opened.store, "", error), made);
    EXPECT_EQ(host::GamesAccount(*opened.store, "ann", error), "ann");
    // The given name has replaced the made one in the store and is what later calls without a name
    // get.
    EXPECT_EQ(host::GamesAccount(*opened.store, "", error), "ann");
    EXPECT_EQ(error, "");
}

}  // namespace
