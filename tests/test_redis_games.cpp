// The shared games service against a real redis-server on a loopback port, and against
// servers that misbehave: answers come through the queue, failures are clean, and the
// password stays out of every message.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <future>

#include "RedisServer.h"
#include "TempDir.h"
#include "host/PlayerName.h"
#include "platform/redis/RedisGamesService.h"
#include "platform/redis/RedisLink.h"
#include "platform/sqlite/LocalGamesService.h"
#include "platform/sqlite/OpenStore.h"

namespace {

using host::RedisEndpoint;
using host::RedisGamesService;
using host::RedisLink;
using host::ScoreEntry;
using testing_support::DrippingServer;
using testing_support::PumpUntil;
using testing_support::RedisServer;
using testing_support::ScriptedServer;
using testing_support::TempDir;

using namespace std::chrono_literals;

// Short waits, so that a test of a dead server takes moments.
host::RedisTimings Quick() {
    host::RedisTimings t;
    t.connect = 300ms;
    t.command = 300ms;
    t.firstBackoff = 50ms;
    t.maxBackoff = 200ms;
    return t;
}

RedisEndpoint Local(int port, std::string user = "", std::string password = "") {
    return RedisEndpoint{"127.0.0.1", port, std::move(user), std::move(password)};
}

// One call's answer, once it came.
template <typename... A>
struct Answer {
    std::optional<std::tuple<A...>> got;
    std::function<void(A...)> Take() {
        return [this](A... args) { got = std::make_tuple(args...); };
    }
    bool Wait(host::ServiceQueue& queue) {
        return PumpUntil(queue, [this] { return got.has_value(); });
    }
};

bool SignIn(host::GamesService& games, host::ServiceQueue& queue) {
    Answer<bool> a;
    games.SignIn(a.Take());
    return a.Wait(queue) && std::get<0>(*a.got);
}

bool Post(host::GamesService& games, host::ServiceQueue& queue, const std::string& board, int64_t value) {
    Answer<bool> a;
    games.ReportScore(board, value, a.Take());
    return a.Wait(queue) && std::get<0>(*a.got);
}

class RedisGames : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing_support::RedisServerBinary().empty()) {
            GTEST_SKIP() << "redis-server is not installed here (tools/setup installs it)";
        }
        // A free port may be taken between the asking and the binding: another one then.
        for (int attempt = 0; attempt < 3 && !(server && server->Ready()); ++attempt) {
            server = std::make_unique<RedisServer>(testing_support::FreePort());
        }
        ASSERT_TRUE(server->Ready()) << "redis-server did not start";
    }

    std::unique_ptr<RedisServer> server;
};

TEST_F(RedisGames, TwoPlayersInTwoDataDirsSeeBothRanked) {
    TempDir dirA, dirB;
    host::OpenedStore storeA = host::OpenDurableStore(dirA.Path());
    host::OpenedStore storeB = host::OpenDurableStore(dirB.Path());
    ASSERT_TRUE(storeA.store && storeB.store);
    std::string error;
    const std::string accountA = host::GamesAccount(*storeA.store, "", error);
    const std::string accountB = host::GamesAccount(*storeB.store, "", error);
    ASSERT_FALSE(accountA.empty()) << error;
    ASSERT_NE(accountA, accountB);
    EXPECT_EQ(host::GamesAccount(*storeA.store, "", error), accountA) << "the account is kept in the data dir";

    host::ServiceQueue queue;
    RedisGamesService a(Local(server->Port()), accountA, "Ann", queue, Quick());
    RedisGamesService b(Local(server->Port()), accountB, "Bob", queue, Quick());
    Answer<bool> early;
    a.ReportScore("hiscore", 99, early.Take());  // before signing in: refused, not sent
    ASSERT_TRUE(early.Wait(queue));
    EXPECT_FALSE(std::get<0>(*early.got));
    ASSERT_TRUE(SignIn(a, queue)) << a.LastError();
    ASSERT_TRUE(SignIn(b, queue)) << b.LastError();
    EXPECT_TRUE(Post(a, queue, "hiscore", 30));
    EXPECT_TRUE(Post(a, queue, "hiscore", 20));  // lower: the best stays
    EXPECT_TRUE(Post(b, queue, "hiscore", 50));

    for (RedisGamesService* games : {&a, &b}) {
        Answer<bool, std::vector<ScoreEntry>> top;
        games->LoadTopScores("hiscore", 25, top.Take());
        ASSERT_TRUE(top.Wait(queue));
        ASSERT_TRUE(std::get<0>(*top.got));
        const auto& rows = std::get<1>(*top.got);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].userName, "Bob");
        EXPECT_EQ(rows[0].value, 50);
        EXPECT_EQ(rows[0].rank, 1);
        EXPECT_EQ(rows[1].userName, "Ann");
        EXPECT_EQ(rows[1].value, 30);
        EXPECT_EQ(rows[1].rank, 2);
    }
    Answer<bool, std::optional<ScoreEntry>> own;
    a.LoadPlayerScore("hiscore", own.Take());
    ASSERT_TRUE(own.Wait(queue));
    ASSERT_TRUE(std::get<1>(*own.got).has_value());
    EXPECT_EQ(std::get<1>(*own.got)->rank, 2);
    EXPECT_EQ(std::get<1>(*own.got)->value, 30);
    Answer<bool, std::optional<ScoreEntry>> none;
    a.LoadPlayerScore("shots", none.Take());
    ASSERT_TRUE(none.Wait(queue));
    EXPECT_TRUE(std::get<0>(*none.got));
    EXPECT_FALSE(std::get<1>(*none.got).has_value());
}

// A second installation signed in to the same account sees the steps the first one added.
TEST_F(RedisGames, AchievementStepsBelongToTheAccount) {
    host::ServiceQueue queue;
    {
        RedisGamesService first(Local(server->Port()), "player-one", "One", queue, Quick());
        ASSERT_TRUE(SignIn(first, queue));
        for (int steps : {10, 25}) {
            Answer<bool> a;
            first.IncrementAchievement("coins", steps, a.Take());
            ASSERT_TRUE(a.Wait(queue));
            EXPECT_TRUE(std::get<0>(*a.got));
        }
    }
    RedisGamesService second(Local(server->Port()), "player-one", "One", queue, Quick());
    RedisGamesService other(Local(server->Port()), "player-two", "Two", queue, Quick());
    ASSERT_TRUE(SignIn(second, queue));
    ASSERT_TRUE(SignIn(other, queue));
    Answer<bool, int64_t> mine, theirs;
    second.LoadAchievementSteps("coins", mine.Take());
    other.LoadAchievementSteps("coins", theirs.Take());
    ASSERT_TRUE(mine.Wait(queue) && theirs.Wait(queue));
    EXPECT_EQ(*mine.got, std::make_tuple(true, int64_t(35)));
    EXPECT_EQ(*theirs.got, std::make_tuple(true, int64_t(0)));
}

TEST_F(RedisGames, AKilledServerMakesPostsFailAndAServerBackTakesThemAgain) {
    host::ServiceQueue queue;
    RedisGamesService games(Local(server->Port()), "p", "P", queue, Quick());
    ASSERT_TRUE(SignIn(games, queue));
    ASSERT_TRUE(Post(games, queue, "hiscore", 5));
    server->Kill();
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(Post(games, queue, "hiscore", 6 + k));
    EXPECT_NE(games.LastError().find("redis://127.0.0.1:" + std::to_string(server->Port())), std::string::npos)
        << games.LastError();
    EXPECT_TRUE(games.IsSignedIn()) << "a lost server does not sign the player out";

    RedisServer again(server->Port());
    ASSERT_TRUE(again.Ready());
    EXPECT_TRUE(PumpUntil(queue, [&] { return Post(games, queue, "hiscore", 12); }, 5000ms)) << games.LastError();
    EXPECT_EQ(games.LastError(), "");
}

TEST_F(RedisGames, ThePasswordSignsInAndNeverShows) {
    server.reset();
    const int port = testing_support::FreePort();
    RedisServer locked(port, {"--requirepass", "s3cret-Pw"});
    ASSERT_TRUE(locked.Ready());
    host::ServiceQueue queue;
    RedisGamesService wrong(Local(port, "default", "not-it-Pw"), "p", "P", queue, Quick());
    EXPECT_FALSE(SignIn(wrong, queue));
    EXPECT_NE(wrong.LastError().find("refused the credentials"), std::string::npos) << wrong.LastError();
    EXPECT_EQ(wrong.LastError().find("not-it-Pw"), std::string::npos) << wrong.LastError();
    RedisGamesService right(Local(port, "default", "s3cret-Pw"), "p", "P", queue, Quick());
    EXPECT_TRUE(SignIn(right, queue)) << right.LastError();
    EXPECT_EQ(right.Endpoint().Describe(), "redis://default@127.0.0.1:" + std::to_string(port));
}

TEST(RedisUrl, ParsesTheAddressAndNamesNoPasswordInItsErrors) {
    struct Case {
        const char* url;
        const char* error;  // "" when it parses
        const char* described;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", "", "redis://127.0.0.1:6380"},
        {"redis://ann:p@ss:w0rd@db.local:7000", "", "redis://ann@db.local:7000"},
        {"redis://:hunter2@db.local:7000", "", "redis://db.local:7000"},
        {"http://db.local:7000", "a games service address starts with redis://", ""},
        {"redis://db.local", "the games service address needs host:port", ""},
        {"redis://db.local:0", "'0' is not a port (1 to 65535)", ""},
        {"redis://db.local:99999", "'99999' is not a port (1 to 65535)", ""},
        {"redis://ann@db.local:7000", "the games service address has a user but no ':password'", ""},
        {"redis://ann:@db.local:7000", "the games service address has an empty password", ""},
        {"redis://ann:hunter2@db.local:x7", "'x7' is not a port (1 to 65535)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        RedisEndpoint endpoint;
        const std::string error = host::ParseRedisUrl(c.url, endpoint);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(error.find("hunter2"), std::string::npos);
        if (error.empty()) {
            EXPECT_EQ(endpoint.Describe(), c.described);
        }
    }
    RedisEndpoint endpoint;
    ASSERT_EQ(host::ParseRedisUrl("redis://ann:p@ss:w0rd@db.local:7000", endpoint), "");
    EXPECT_EQ(endpoint.password, "p@ss:w0rd");
}

// A server that signs the player in and then never answers: the first post fails at its
// timeout, those that find the worker busy fail at once, and each gets exactly one answer.
TEST(RedisMisbehaving, ASilentServerFailsEveryRequestAndAnswersEachOnce) {
    ScriptedServer silent(":1\r\n");
    host::ServiceQueue queue;
    RedisGamesService games(Local(silent.Port()), "p", "P", queue, Quick());
    ASSERT_TRUE(SignIn(games, queue)) << games.LastError();
    constexpr int kPosts = 200;
    std::vector<int> answers(kPosts, 0);
    int failed = 0;
    for (int k = 0; k < kPosts; ++k) {
        games.ReportScore("hiscore", k, [&, k](bool ok) {
            ++answers[k];
            failed += ok ? 0 : 1;
        });
    }
    EXPECT_TRUE(PumpUntil(queue, [&] { return failed == kPosts; }, 20000ms)) << failed << " failed of " << kPosts;
    queue.Pump();
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 1), kPosts);
    EXPECT_FALSE(games.LastError().empty());
}

// Answers of the wrong type or size are refused, not read past.
TEST(RedisMisbehaving, RepliesOfTheWrongShapeFailCleanly) {
    struct Case {
        const char* name;
        std::string reply;
    };
    std::string tooMany = "*60\r\n";
    for (int k = 0; k < 30; ++k) tooMany += "$1\r\np\r\n$1\r\n" + std::to_string(k % 10) + "\r\n";
    const Case cases[] = {
        {"a status where an array belongs", "+OK\r\n"},
        {"a string where an array belongs", "$3\r\nabc\r\n"},
        {"an array longer than asked", tooMany},
        {"names that do not match the scores", "*2\r\n$1\r\np\r\n$1\r\n7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer odd(":1\r\n", c.reply);  // signs in, then answers oddly
        host::ServiceQueue queue;
        RedisGamesService games(Local(odd.Port()), "p", "P", queue, Quick());
        ASSERT_TRUE(SignIn(games, queue)) << games.LastError();
        Answer<bool, std::vector<ScoreEntry>> top;
        games.LoadTopScores("hiscore", 3, top.Take());
        ASSERT_TRUE(top.Wait(queue));
        EXPECT_FALSE(std::get<0>(*top.got));
        EXPECT_TRUE(std::get<1>(*top.got).empty());
        EXPECT_NE(games.LastError().find("an odd answer"), std::string::npos) << games.LastError();
    }
}

// A reply that never ends, one byte at a time: the command fails at its deadline, not never.
TEST(RedisMisbehaving, AReplyThatTricklesFailsAtTheCommandsDeadline) {
    DrippingServer slow("$100000\r\n", 100ms);
    host::ServiceQueue queue;
    RedisGamesService games(Local(slow.Port()), "p", "P", queue, Quick());
    Answer<bool> a;
    games.SignIn(a.Take());
    ASSERT_TRUE(PumpUntil(queue, [&] { return a.got.has_value(); }, 5000ms)) << "no answer: the command has no deadline";
    EXPECT_FALSE(std::get<0>(*a.got));
    EXPECT_NE(games.LastError().find("no answer within"), std::string::npos) << games.LastError();
}

// Closing the game never waits on the server, even with a long command timeout and a request in flight.
TEST(RedisMisbehaving, ClosingWithARequestInFlightReturnsAtOnce) {
    DrippingServer slow("$100000\r\n", 100ms);
    auto queue = std::make_unique<host::ServiceQueue>();
    host::RedisTimings patient = Quick();
    patient.command = 60s;
    auto games = std::make_unique<RedisGamesService>(Local(slow.Port()), "p", "P", *queue, patient);
    bool answered = false;
    games->SignIn([&](bool) { answered = true; });
    std::this_thread::sleep_for(200ms);  // the worker is reading the endless reply
    std::packaged_task<void()> close([&] { games.reset(); });
    std::future<void> closed = close.get_future();
    std::thread closer(std::move(close));
    const bool quick = closed.wait_for(2s) == std::future_status::ready;
    EXPECT_TRUE(quick) << "closing waited on the network";
    if (!quick) slow.Stop();  // lets the old worker go, so that the test ends
    closer.join();
    queue->Pump();
    EXPECT_FALSE(answered) << "an answer after closing reached the game";
}

// A name server that never answers: the lookup's descriptor never becomes readable.
class SilentLookup final : public host::NameLookup {
public:
    SilentLookup() {
        if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
    }
    ~SilentLookup() override {
        close(ends_[0]);
        close(ends_[1]);
    }
    int Fd() const override { return ends_[0]; }
    const addrinfo* Result(std::string& cause) override {
        cause = "asked before the lookup was done";
        return nullptr;
    }

private:
    int ends_[2];
};
std::unique_ptr<host::NameLookup> NeverAnswers(const std::string&, int, std::string&) { return std::make_unique<SilentLookup>(); }

// A server's name whose lookup hangs holds up neither the request (it fails at the connection's
// deadline) nor the game's closing (at once, however long that deadline).
TEST(RedisMisbehaving, ANameLookupThatNeverAnswersHoldsUpNothing) {
    {
        host::ServiceQueue queue;
        host::RedisTimings t = Quick();
        t.resolve = NeverAnswers;
        RedisGamesService games(RedisEndpoint{"redis.example", 6379, "", ""}, "p", "P", queue, t);
        Answer<bool> a;
        games.SignIn(a.Take());
        ASSERT_TRUE(PumpUntil(queue, [&] { return a.got.has_value(); }, 5000ms)) << "no answer: the lookup has no deadline";
        EXPECT_FALSE(std::get<0>(*a.got));
        EXPECT_NE(games.LastError().find("cannot find redis.example: no answer within"), std::string::npos) << games.LastError();
    }
    auto queue = std::make_unique<host::ServiceQueue>();
    host::RedisTimings patient = Quick();
    patient.connect = 60s;
    patient.resolve = NeverAnswers;
    auto games = std::make_unique<RedisGamesService>(RedisEndpoint{"redis.example", 6379, "", ""}, "p", "P", *queue, patient);
    bool answered = false;
    games->SignIn([&](bool) { answered = true; });
    std::this_thread::sleep_for(200ms);  // the worker is waiting on the lookup
    std::packaged_task<void()> close([&] { games.reset(); });
    std::future<void> closed = close.get_future();
    std::thread closer(std::move(close));
    EXPECT_EQ(closed.wait_for(2s), std::future_status::ready) << "closing waited on the lookup";
    closer.join();
    queue->Pump();
    EXPECT_FALSE(answered) << "an answer after closing reached the game";
}

// The system's resolver: a name that has no address fails the call and says which name.
TEST(RedisMisbehaving, ANameWithNoAddressFailsCleanly) {
    host::ServiceQueue queue;
    RedisGamesService games(RedisEndpoint{"no-such-host.invalid", 6379, "", ""}, "p", "P", queue, Quick());
    Answer<bool> a;
    games.SignIn(a.Take());
    ASSERT_TRUE(PumpUntil(queue, [&] { return a.got.has_value(); }, 5000ms));
    EXPECT_FALSE(std::get<0>(*a.got));
    EXPECT_NE(games.LastError().find("cannot find no-such-host.invalid: "), std::string::npos) << games.LastError();
}

// A reply the game would have to allocate gigabytes for is a failed call, refused before reading it.
TEST(RedisMisbehaving, OversizedRepliesFailWithoutBeingRead) {
    const std::string cases[] = {"$1500000000\r\n", "*2000000000\r\n", "*2\r\n*2\r\n*2\r\n*2\r\n:1\r\n"};
    for (const std::string& reply : cases) {
        SCOPED_TRACE(reply);
        ScriptedServer huge(":1\r\n", reply);
        host::ServiceQueue queue;
        RedisGamesService games(Local(huge.Port()), "p", "P", queue, Quick());
        ASSERT_TRUE(SignIn(games, queue)) << games.LastError();
        Answer<bool, std::vector<ScoreEntry>> top;
        games.LoadTopScores("hiscore", 25, top.Take());
        ASSERT_TRUE(top.Wait(queue));
        EXPECT_FALSE(std::get<0>(*top.got));
        EXPECT_NE(games.LastError().find("a reply larger than"), std::string::npos) << games.LastError();
    }
}

TEST(RedisReplyScan, MeasuresWholeRepliesWithinTheLimits) {
    const host::ReplyLimits limits{64, 4};
    struct Case {
        std::string bytes;
        long long expected;  // > 0 the reply's size, 0 more to come, -1 refused
    };
    const Case cases[] = {
        {"+OK\r\n", 5},
        {":12\r\nextra", 5},
        {"$3\r\nabc\r\n", 9},
        {"$-1\r\n", 5},
        {"$3\r\nab", 0},
        {"$3\r\nabcd\r\n", -1},      // no line end where the length says
        {"$65\r\n", -1},               // longer than the limit, refused before it comes
        {"$1x\r\n", -1},
        {":-12\r\n", 6},
        {":+1\r\n", -1},               // numbers as the server writes them, or none
        {":01\r\n", -1},
        {"$-0\r\n", -1},
        {":0\r\n", 4},
        {"*2\r\n$1\r\na\r\n:1\r\n", 15},
        {"*2\r\n$1\r\na\r\n", 0},
        {"*5\r\n", -1},                // more items than the limit
        {"*1\r\n*1\r\n*1\r\n*1\r\n:1\r\n", -1},  // nested too deep
        {"?what\r\n", -1},
        {"*1\r\n?-1\r\n", -1},        // no type of reply, whatever follows
        {"", 0},
        {"+" + std::string(100, 'a'), -1},  // a line longer than the limit never ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(host::ScanReply(c.bytes, limits), c.expected);
    }
}

// Entries no game writes (a fraction, an infinity, a huge number, a name of a megabyte with line
// breaks) hide or shrink themselves; the board shows everyone and the link stays up.
TEST_F(RedisGames, OddEntriesOnABoardLeaveTheRestShown) {
    RedisLink raw(-1, {});
    std::string cause;
    ASSERT_TRUE(raw.Connect(Local(server->Port()), 1s, cause)) << cause;
    const std::string board = "tablerally:board:hiscore";
    for (int k = 0; k < 22; ++k) ASSERT_TRUE(raw.Exchange({"ZADD", board, std::to_string(k), "p" + std::to_string(k)}, 1s, cause));
    ASSERT_TRUE(raw.Exchange({"ZADD", board, "99.5", "mallory"}, 1s, cause)) << cause;
    ASSERT_TRUE(raw.Exchange({"ZADD", board, "+inf", "infinite"}, 1s, cause)) << cause;
    ASSERT_TRUE(raw.Exchange({"ZADD", board, "1e300", "huge"}, 1s, cause)) << cause;
    ASSERT_TRUE(raw.Exchange({"ZADD", board, "-inf", "sunk"}, 1s, cause)) << cause;
    std::string longName = "Mal\nlory\x01\xff";
    longName += std::string(1 << 20, 'm');
    ASSERT_TRUE(raw.Exchange({"HSET", "tablerally:players", "mallory", longName}, 1s, cause)) << cause;

    host::ServiceQueue queue;
    RedisGamesService games(Local(server->Port()), "p0", "Ann\n\x07" "Ann", queue, Quick());
    ASSERT_TRUE(SignIn(games, queue));
    Answer<bool, std::vector<ScoreEntry>> top;
    games.LoadTopScores("hiscore", 25, top.Take());
    ASSERT_TRUE(top.Wait(queue));
    ASSERT_TRUE(std::get<0>(*top.got)) << games.LastError();
    const auto& rows = std::get<1>(*top.got);
    ASSERT_EQ(rows.size(), 25u) << "22 players, three odd ones at the top and the sunk one past the page";
    EXPECT_EQ(rows[0].value, RedisGamesService::kMaxScore);
    EXPECT_EQ(rows[1].value, RedisGamesService::kMaxScore);
    EXPECT_EQ(rows[2].value, 99);
    EXPECT_EQ(rows[2].userName, "Mal lory ?" + std::string(host::kMaxNameChars - 10, 'm'));
    EXPECT_EQ(rows[24].value, 0);
    EXPECT_EQ(rows[24].userName, "Ann Ann") << "the name sent is the cleaned one";
    EXPECT_TRUE(Post(games, queue, "hiscore", 5)) << "the odd entries cost the link nothing: " << games.LastError();

    RedisGamesService sunk(Local(server->Port()), "sunk", "Sunk", queue, Quick());
    ASSERT_TRUE(SignIn(sunk, queue));
    Answer<bool, std::optional<ScoreEntry>> own;
    sunk.LoadPlayerScore("hiscore", own.Take());
    ASSERT_TRUE(own.Wait(queue));
    ASSERT_TRUE(std::get<0>(*own.got)) << sunk.LastError();
    ASSERT_TRUE(std::get<1>(*own.got).has_value());
    EXPECT_EQ(std::get<1>(*own.got)->value, -RedisGamesService::kMaxScore);
    EXPECT_EQ(std::get<1>(*own.got)->rank, 26);
}

}  // namespace
