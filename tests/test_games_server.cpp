// The games server and its verifier workers as players meet them: real processes on loopback
// ports in front of a real redis-server, runs played by the bot and posted with their replays.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "TempDir.h"
#include "RedisServer.h"
#include "crash/ChildProcess.h"
#include "game/Bot.h"
#include "game/Replay.h"
#include "platform/http/HttpGamesService.h"
#include "progress/GPGSIds.h"

using nlohmann::json;
using testing_support::FreePort;
using testing_support::RedisServer;

namespace {

// Runs the bot played on a fresh game, each as its replay.
std::vector<game::RunReplay> BotRuns(uint64_t seed, size_t count) {
    TestGame t;
    std::vector<game::RunReplay> runs;
    // The lambda captures nothing: the vector reaches it through the `to` argument, so the type in
    // the cast must stay that of the address passed as &runs. It runs once for each replay the
    // recorder hands over.
    t.game.Recorder().SetSink([](void* to, const game::RunReplay& r) { static_cast<std::vector<game::RunReplay>*>(to)->push_back(r); },
                              &runs);
    // Both preferences are set before Launch, as they also are in Installation and in the console
    // test's script.
    t.prefs.SetInt("TutorialCompleted", 1);
    t.prefs.SetInt("VerNum", 3);
    game::LaunchOptions options;
    options.seed = seed;
    t.game.Launch(options);
    game::Bot bot(t.game);
    bot.SetEnabled(true);
    // The loop ends at `count` runs or after 216,000 frames (60 * 60 * 60), so a bot that never
    // finishes a run gives a short vector instead of a hang. Callers therefore assert the size
    // before they index into it.
    for (long frame = 0; frame < 60L * 60 * 60 && runs.size() < count; ++frame) {
        t.game.Frame();
        // The clock is stepped by hand, one fixed kFrame after each frame. The bot acts last, so
        // what it does is in place for the next Frame().
        t.clock.Advance(host::GameTime::kFrame);
        bot.AfterFrame();
    }
    return runs;
}

// One tablerally-server process: the service or a verifier.
class ServerProcess {
public:
    ServerProcess(std::vector<std::string> args) : child_(TABLERALLY_SERVER_BINARY, std::move(args)) {}
    void Kill() {
        // Kill is followed by Wait so that the caller goes on only when the process has ended; the
        // worker test starts its second worker right after this.
        child_.Kill();
        child_.Wait();
    }

private:
    crash::Child child_;
};

class GamesServer : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each one gets its own store with no accounts,
    // runs or scores in it. A skip or a failed ASSERT here also keeps the test body from running.
    void SetUp() override {
        if (testing_support::RedisServerBinary().empty()) GTEST_SKIP() << "no redis-server";
        redis_ = std::make_unique<RedisServer>(FreePort());
        ASSERT_TRUE(redis_->Ready());
        redisUrl_ = "redis://127.0.0.1:" + std::to_string(redis_->Port());
    }

    // A server on a free port, answering before this returns.
    void StartServer(std::vector<std::string> extra = {}) {
        // Each start takes a new port and records it in port_, which Client() reads on every call.
        // A test can thus restart the server and carry on against the same store, since redisUrl_
        // stays as it was.
        port_ = FreePort();
        std::vector<std::string> args = {"--listen", "127.0.0.1:" + std::to_string(port_), "--redis", redisUrl_};
        args.insert(args.end(), extra.begin(), extra.end());
        server_ = std::make_unique<ServerProcess>(args);
        // Up to 200 tries with 20 ms between them, about 4 seconds of pauses. Any HTTP answer ends
        // the wait, even an error status, because only a failed connection or read makes the
        // result false. The password test needs this: its second server is up but cannot use its
        // store.
        for (int i = 0; i < 200; ++i) {
            if (Client().Get("/v1/boards/hiscore")) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // FAIL() returns from this function only, and it needs a void function to do so. The
        // calling test goes on, and its calls then come back with status 0.
        FAIL() << "the server never answered";
    }
    // The caller owns the worker and has to hold the pointer for as long as runs are to be
    // verified. Nothing here waits for the worker to be ready; tests see it at work through
    // Settled() or by polling a board.
    std::unique_ptr<ServerProcess> StartWorker(int claimAfterMs = 30000) {
        return std::make_unique<ServerProcess>(std::vector<std::string>{
            "--verify", "--redis", redisUrl_, "--claim-after-ms", std::to_string(claimAfterMs)});
    }

    // A new client for each call, with 2 seconds to connect and 5 to read, so that a server that
    // hangs fails the test instead of blocking it.
    httplib::Client Client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(2);
        c.set_read_timeout(5);
        return c;
    }
    struct Answer {
        // Stays 0 when no HTTP answer came at all, which no expected status equals.
        int status = 0;
        json body;
    };
    Answer Call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& token = "") {
        httplib::Client c = Client();
        httplib::Headers headers;
        // An empty token sends no Authorization header at all, so it stands for an anonymous
        // caller and not for an empty credential.
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        httplib::Result r = method == "GET" ? c.Get(path, headers) : c.Post(path, headers, body, "application/json");
        if (!r) return {};
        // Parsing runs with exceptions off: a body that is not JSON becomes a discarded value,
        // which is_object() reports as false, and the status can still be checked.
        return {r->status, json::parse(r->body, nullptr, false)};
    }

    struct Player {
        std::string id, token;
    };
    Player SignUp(const std::string& name) {
        const Answer a = Call("POST", "/v1/accounts", json{{"name", name}}.dump());
        EXPECT_EQ(a.status, 201) << a.body;
        return {a.body.value("id", ""), a.body.value("token", "")};
    }
    static std::string RunBody(const game::RunReplay& r) {
        // Both entries are taken from the replay's own score: a run of 30 posts 30 to hiscore and
        // 30 to shots. They have to agree, because the server answers 400 when an entry differs
        // from the replay. A replay with an edited score still agrees with its entries here, gets
        // its 202, and is left for the worker to reject.
        return json{{"entries", {{"hiscore", r.score}, {"shots", r.score}}}, {"replay", game::ToBase64(game::EncodeReplay(r))}}
            .dump();
    }
    std::string Post(const Player& p, const game::RunReplay& r) {
        // 202 says only that the run was accepted for checking. The id returned here is what
        // Settled() polls to learn the outcome.
        const Answer a = Call("POST", "/v1/runs", RunBody(r), p.token);
        EXPECT_EQ(a.status, 202) << a.body;
        return a.body.value("run", "");
    }
    // The run's state once a worker has settled it ("queued" if none did in time).
    std::string Settled(const std::string& run, int seconds = 30) {
        std::string state = "queued";
        // Twenty polls for each second allowed, 50 ms apart: 30 seconds make 600 polls. The time
        // spent in the calls comes on top, so the real wait can be longer. Any state other than
        // "queued" ends it, and the caller compares which one it was.
        for (int i = 0; i < seconds * 20 && state == "queued"; ++i) {
            state = Call("GET", "/v1/runs/" + run).body.value("state", "queued");
            if (state == "queued") std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return state;
    }
    // With a token the answer also holds the caller's own place under "me"; the tests read that
    // field only from boards fetched with one.
    json Board(const std::string& name, const std::string& token = "") {
        const Answer a = Call("GET", "/v1/boards/" + name + "?top=10", "", token);
        EXPECT_EQ(a.status, 200) << a.body;
        return a.body;
    }

    // Members are destroyed in reverse order, so server_ goes before the store it is connected to.
    // Keep redis_ declared above it.
    std::unique_ptr<RedisServer> redis_;
    std::string redisUrl_;
    int port_ = 0;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(GamesServer, TwoPlayersAreRankedByVerifiedRunsAndAForgedScoreIsNeverShown) {
    StartServer();
    auto worker = StartWorker();
    const std::vector<game::RunReplay> runs = BotRuns(3, 2);
    ASSERT_EQ(runs.size(), 2u);
    // With equal scores the expected order below would not be defined, so the test insists on two
    // different ones.
    ASSERT_NE(runs[0].score, runs[1].score);
    const Player ann = SignUp("Ann"), bob = SignUp("Bob");
    const std::string annRun = Post(ann, runs[0]);
    const std::string bobRun = Post(bob, runs[1]);
    // Bob edits his replay to claim more than he played.
    game::RunReplay forged = runs[1];
    // RunBody copies the raised score into the entries, so the post itself is consistent. If the
    // run made 50, replay and entries both claim 90, and only playing the replay again shows the
    // difference.
    forged.score += 40;
    const std::string forgedRun = Post(bob, forged);
    EXPECT_EQ(Settled(annRun), "verified");
    EXPECT_EQ(Settled(bobRun), "verified");
    EXPECT_EQ(Settled(forgedRun), "rejected");
    // A run of rules this server does not know is kept, unverified, and not shown.
    game::RunReplay newer = runs[0];
    // With 1000 points more than Ann's real run, this one would show up in her row if it were
    // counted, and the score checks on the board would fail.
    newer.rules += 1;
    newer.score += 1000;
    EXPECT_EQ(Settled(Post(ann, newer)), "unverifiable");

    const json board = Board("hiscore");
    ASSERT_EQ(board["entries"].size(), 2u) << board;
    // The expected order is worked out from the scores, not fixed in advance. If Ann made 30 and
    // Bob 45, annFirst is false: Bob is expected in row one and Ann in row two.
    const bool annFirst = runs[0].score > runs[1].score;
    const json& first = board["entries"][0];
    const json& second = board["entries"][1];
    EXPECT_EQ(first["rank"], 1);
    EXPECT_EQ(second["rank"], 2);
    EXPECT_EQ(first["name"], annFirst ? "Ann" : "Bob");
    EXPECT_EQ(first["score"], annFirst ? runs[0].score : runs[1].score);
    EXPECT_EQ(second["score"], annFirst ? runs[1].score : runs[0].score);
    // Each sees its own place; the shots board counts verified runs only.
    EXPECT_EQ(Board("hiscore", bob.token)["me"]["rank"], annFirst ? 2 : 1);
    // Shots add up over runs, so a forged run would be visible here. If Bob's real run made 30,
    // the forged one would add 70 and the board would say 100 instead of 30.
    EXPECT_EQ(Board("shots", bob.token)["me"]["score"], runs[1].score);
    EXPECT_GE(Board("level", ann.token)["me"]["score"], 1);
    // The best run can be fetched and plays to its score.
    const Answer replay = Call("GET", "/v1/boards/hiscore/replays/" + ann.id);
    ASSERT_EQ(replay.status, 200) << replay.body;
    std::string error;
    // The stored replay goes back through base64 and the decoder, each checked before it is
    // dereferenced, and is then played. The last check uses the score that playing produces.
    const auto bytes = game::FromBase64(replay.body.value("replay", ""));
    ASSERT_TRUE(bytes);
    const auto back = game::DecodeReplay(*bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(game::PlayReplay(*back).score, runs[0].score);
}

TEST_F(GamesServer, AWrongTokenIsRefusedAndChangesNothing) {
    StartServer();
    const std::vector<game::RunReplay> runs = BotRuns(5, 1);
    ASSERT_EQ(runs.size(), 1u);
    const Player ann = SignUp("Ann");
    std::string wrong = ann.token;
    // The last character becomes '0', or '1' if it was '0' already, so the token keeps its length
    // and is certain to differ from the real one. This needs a token that is not empty.
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    // The tokens fail in different ways: one character off, no dot, a dot between made-up parts,
    // Ann's real id with nothing after the dot, and no token at all.
    for (const std::string& token : {wrong, std::string("1"), std::string("x.y"), ann.id + ".", std::string()}) {
        EXPECT_EQ(Call("POST", "/v1/runs", RunBody(runs[0]), token).status, 401) << token;
        EXPECT_EQ(Call("POST", "/v1/accounts/" + ann.id + "/achievements/achievement_hidden", R"({"steps": 5})", token).status,
                  401)
            << token;
        // Boards are public, so no token gives 200. A wrong token is still refused and not treated
        // as an anonymous read.
        EXPECT_EQ(Call("GET", "/v1/boards/hiscore", "", token).status, token.empty() ? 200 : 401) << token;
    }
    // No run was queued and no step counted.
    EXPECT_EQ(Call("GET", "/v1/runs/1").status, 404);
    // Ann's real token reads the count. An achievement nobody has advanced is reported as 0, so
    // any other number would come from the refused calls above.
    EXPECT_EQ(Call("GET", "/v1/accounts/" + ann.id + "/achievements", "", ann.token).body["achievements"]["achievement_hidden"], 0);
}

TEST_F(GamesServer, AnAccountsAchievementsChangeOnlyThroughItsOwnToken) {
    StartServer();
    const Player ann = SignUp("Ann"), bob = SignUp("Bob");
    const std::string annSteps = "/v1/accounts/" + ann.id + "/achievements";
    const Answer added = Call("POST", annSteps + "/achievement_hidden_2", R"({"steps": 12})", ann.token);
    EXPECT_EQ(added.status, 200) << added.body;
    // The answer carries the total after the addition. It has to stay 12 to the end of the test,
    // whatever is refused in between.
    EXPECT_EQ(added.body["steps"], 12);
    // Bob can neither mint for Ann nor read hers.
    EXPECT_EQ(Call("POST", annSteps + "/achievement_hidden_2", R"({"steps": 500})", bob.token).status, 403);
    EXPECT_EQ(Call("GET", annSteps, "", bob.token).status, 403);
    EXPECT_EQ(Call("GET", annSteps, "", ann.token).body["achievements"]["achievement_hidden_2"], 12);
    EXPECT_EQ(Call("GET", "/v1/accounts/" + bob.id + "/achievements", "", bob.token).body["achievements"]["achievement_hidden_2"],
              0);
    // Bad steps are refused, unknown achievements do not exist.
    for (const char* body : {R"({"steps": -1})", R"({"steps": 1e9})", R"({"steps": "5"})", R"({})", "[1]", "{"})
        EXPECT_EQ(Call("POST", annSteps + "/achievement_hidden_2", body, ann.token).status, 400) << body;
    // The steps and the token are good here, so the unknown name is the only reason left to refuse
    // the call.
    EXPECT_EQ(Call("POST", annSteps + "/coins", R"({"steps": 1})", ann.token).status, 404);
    EXPECT_EQ(Call("GET", annSteps, "", ann.token).body["achievements"]["achievement_hidden_2"], 12);
}

TEST_F(GamesServer, BadRequestsGetTheirJsonErrors) {
    StartServer();
    const Player ann = SignUp("Ann");
    const std::vector<game::RunReplay> runs = BotRuns(7, 1);
    ASSERT_EQ(runs.size(), 1u);
    // A replay the server accepts, so that the cases built on it differ from a good post in one
    // respect only.
    const std::string good = game::ToBase64(game::EncodeReplay(runs[0]));
    struct Case {
        const char* name;
        std::string method, path, body;
        bool token;
        int status;
    };
    // The limits are tested from outside: a 21-character name, a body of 307,200 bytes (300 *
    // 1024), a top of 1000. In the control character case the doubled backslash leaves the escape
    // in the JSON text, so the character only appears once the server has parsed it. The last case
    // must succeed, so a server that refuses everything fails too.
    const Case cases[] = {
        {"malformed JSON", "POST", "/v1/runs", "{\"replay\": ", true, 400},
        {"deep nesting", "POST", "/v1/runs", std::string(5000, '[') + std::string(5000, ']'), true, 400},
        {"no replay", "POST", "/v1/runs", R"({"entries": {}})", true, 400},
        {"not base64", "POST", "/v1/runs", R"({"replay": "%%%"})", true, 400},
        {"not a replay", "POST", "/v1/runs", R"({"replay": "AAAA"})", true, 400},
        {"entries not the replay's", "POST", "/v1/runs",
         json{{"replay", good}, {"entries", {{"hiscore", runs[0].score + 1}}}}.dump(), true, 400},
        {"too large", "POST", "/v1/runs", std::string(300 * 1024, ' '), true, 413},
        {"no such board", "GET", "/v1/boards/coins", "", false, 404},
        {"top out of range", "GET", "/v1/boards/hiscore?top=1000", "", false, 400},
        {"no such run", "GET", "/v1/runs/99999", "", false, 404},
        {"no such path", "GET", "/v2/anything", "", false, 404},
        {"a name with a control character", "POST", "/v1/accounts", "{\"name\": \"a\\u0007b\"}", false, 400},
        {"a name too long", "POST", "/v1/accounts", json{{"name", std::string(21, 'x')}}.dump(), false, 400},
        {"unknown fields ignored", "POST", "/v1/runs", json{{"replay", good}, {"colour", "red"}}.dump(), true, 202},
    };
    for (const Case& c : cases) {
        const Answer a = Call(c.method, c.path, c.body, c.token ? ann.token : "");
        EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
        if (c.status >= 400) {
            EXPECT_TRUE(a.body.is_object() && a.body.contains("error")) << c.name << ": " << a.body;
        }
    }
    // The fourth run in the minute is over this server's limit of three.
    server_.reset();
    StartServer({"--limit-account", "3"});
    // A new account, so that the run Ann had accepted above does not use up part of the three. The
    // same replay may be posted again and again: what is limited is the number of posts.
    const Player bob = SignUp("Bob");
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Call("POST", "/v1/runs", RunBody(runs[0]), bob.token).status, 202);
    const Answer over = Call("POST", "/v1/runs", RunBody(runs[0]), bob.token);
    EXPECT_EQ(over.status, 429) << over.body;
}

TEST_F(GamesServer, AWorkerKilledMidReplayLosesNothingAndDoublesNothing) {
    StartServer();
    const std::vector<game::RunReplay> runs = BotRuns(11, 4);
    ASSERT_EQ(runs.size(), 4u);
    const Player ann = SignUp("Ann");
    // Enough work that the worker is surely inside a replay when it is killed.
    std::vector<std::string> ids;
    // The expected total, counted as the runs are posted: four runs of 10, 20, 30 and 40 posted in
    // six rounds give 24 ids and 600 shots.
    int64_t shots = 0;
    for (int round = 0; round < 6; ++round)
        for (const game::RunReplay& r : runs) {
            ids.push_back(Post(ann, r));
            shots += r.score;
        }
    // Started only after all 24 runs are queued. The 500 ms replaces the 30,000 of the default, so
    // that the second worker does not have to wait that long for what the first one left behind.
    auto first = StartWorker(500);
    // Waiting for the first run proves that the worker is up and busy before it is killed; killed
    // any earlier, it might not have begun.
    EXPECT_EQ(Settled(ids[0]), "verified");
    first->Kill();
    auto second = StartWorker(500);
    // Generous: under the sanitizers a replay takes ten times as long.
    for (const std::string& id : ids) EXPECT_EQ(Settled(id, 180), "verified") << "run " << id;
    // Every run counted once: the shots board holds the sum of the runs' scores.
    EXPECT_EQ(Board("shots", ann.token)["me"]["score"], shots);
    EXPECT_EQ(Board("hiscore", ann.token)["me"]["score"],
              std::max_element(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.score < b.score; })->score);
}

TEST_F(GamesServer, ThePasswordComesFromTheEnvironmentOrAPrivateFileNeverTheCommandLine) {
    const std::string bin = TABLERALLY_SERVER_BINARY;
    // Runs the command through the shell with its output thrown away and returns its exit code.
    // Code 2 is what these tests expect from a start refused for its options or its password file.
    auto status = [&](const std::string& cmd) { return WEXITSTATUS(std::system((cmd + " >/dev/null 2>&1").c_str())); };
    EXPECT_EQ(status(bin + " --verify --redis redis://:secret@127.0.0.1:1"), 2);
    testing_support::TempDir dir;
    const std::string file = dir.Path() + "/pw";
    // The mode is set outright, so the file is readable by others whatever the umask is. printf
    // writes no newline, so the file holds the password and nothing else.
    ASSERT_EQ(std::system(("printf s3cret > '" + file + "' && chmod 644 '" + file + "'").c_str()), 0);
    EXPECT_EQ(status("TABLERALLY_REDIS_PASSWORD_FILE='" + file + "' " + bin + " --verify --redis " + redisUrl_), 2);

    // A store that asks for a password: served with the private file's, refused without it.
    RedisServer locked(FreePort(), {"--requirepass", "s3cret"});
    ASSERT_TRUE(locked.Ready());
    // StartServer reads redisUrl_, so from here on both servers talk to the locked store and not
    // to the fixture's own.
    redisUrl_ = "redis://127.0.0.1:" + std::to_string(locked.Port());
    ASSERT_EQ(std::system(("chmod 600 '" + file + "'").c_str()), 0);
    // The child inherits the environment as it is when it starts. The variable is set for the
    // first server and removed before the second, which is the only difference between the two.
    setenv("TABLERALLY_REDIS_PASSWORD_FILE", file.c_str(), 1);
    StartServer();
    unsetenv("TABLERALLY_REDIS_PASSWORD_FILE");
    EXPECT_EQ(Call("POST", "/v1/accounts").status, 201);
    server_.reset();
    StartServer();
    // The server still starts and answers without the password, which is why StartServer succeeds;
    // the call that needs the store is what gets 503.
    EXPECT_EQ(Call("POST", "/v1/accounts").status, 503);
}

// A page of another origin may call only when the server names it: a browser reads an answer
// only with these headers, and asks first (a preflight) before a call with a token.
TEST_F(GamesServer, OnlyTheAllowedOriginsPagesMayCallFromABrowser) {
    const std::string page = "http://127.0.0.1:9999";
    struct Case {
        const char* name;
        std::string method, path, origin, body;
        bool preflight;
        const char* allowed;  // the Access-Control-Allow-Origin expected, "" for none
    };
    // The other page differs from the allowed one in its port alone, 9998 against 9999, because
    // the port is part of an origin. The oversized post checks that error answers carry the header
    // too, since without it the page could not read why it was refused.
    const Case cases[] = {
        {"a preflight from the page", "OPTIONS", "/v1/runs", page, "", true, "http://127.0.0.1:9999"},
        {"a read from the page", "GET", "/v1/boards/hiscore", page, "", false, "http://127.0.0.1:9999"},
        {"an error for the page", "POST", "/v1/runs", page, std::string(300 * 1024, ' '), false, "http://127.0.0.1:9999"},
        {"a preflight from another page", "OPTIONS", "/v1/runs", "http://127.0.0.1:9998", "", true, ""},
        {"a read from another page", "GET", "/v1/boards/hiscore", "https://evil.example", "", false, ""},
        {"a call from no page", "GET", "/v1/boards/hiscore", "", "", false, ""},
    };
    // The label does more than mark messages: only "allowing" uses the table's expected origins,
    // while any other label expects no header for every case. A missing header reads as an empty
    // string, so both compare the same way.
    auto check = [&](const char* server) {
        for (const Case& c : cases) {
            httplib::Client client = Client();
            httplib::Headers headers;
            if (!c.origin.empty()) headers.emplace("Origin", c.origin);
            if (c.preflight) headers.emplace("Access-Control-Request-Method", "POST");
            httplib::Result r = c.method == "OPTIONS" ? client.Options(c.path.c_str(), headers)
                                : c.method == "GET"   ? client.Get(c.path, headers)
                                                      : client.Post(c.path, headers, c.body, "application/json");
            ASSERT_TRUE(r) << server << ", " << c.name;
            const std::string wanted = std::string(server) == "allowing" ? c.allowed : "";
            EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), wanted) << server << ", " << c.name;
            // Only a preflight that is allowed has to list what may be sent. Authorization must be
            // among the headers because the token travels in it.
            if (c.preflight && !wanted.empty()) {
                EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos) << c.name;
                EXPECT_NE(r->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos) << c.name;
            }
        }
    };
    StartServer();
    check("by default");
    server_.reset();
    StartServer({"--allow-origin", page});
    check("allowing");
    // What is not an origin is refused at the start.
    for (const char* bad : {"127.0.0.1:9999", "http://127.0.0.1:9999/", "https://a.example/path", "https://a@b.example", "null"}) {
        const std::string cmd = std::string(TABLERALLY_SERVER_BINARY) + " --listen 127.0.0.1:1 --redis " + redisUrl_ +
                                " --allow-origin '" + bad + "' >/dev/null 2>&1";
        EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2) << bad;
    }
}

// ---- The game as the server's client ----

host::HttpGamesOptions ClientOptions(const std::string& url, const std::string& dataDir, const std::string& name) {
    host::HttpGamesOptions o;
    o.baseUrl = url;
    o.dataDir = dataDir;
    o.name = name;
    // Each pair joins the id the game passes to the client with the name the server uses in its
    // paths, such as /v1/boards/hiscore.
    o.boards = {{GPGSIds::leaderboard_hiscores_v2, "hiscore"}, {GPGSIds::leaderboard_most_shots, "shots"}};
    o.achievements = {{GPGSIds::achievement_hidden_2, "achievement_hidden_2"}};
    return o;
}

// A player's installation: its data dir, its game on the games server, the bot playing.
struct Installation {
    // Members are built in the order they are declared, not in the order written here. The client
    // takes dir's path and a reference to the queue in services, so both must stay declared above
    // it.
    Installation(const std::string& url, const std::string& name) : client(ClientOptions(url, dir.Path(), name), services.queue) {
        services.games = &client;
        services.runs = &client;
        t.game.SetServices(services);
        t.prefs.SetInt("TutorialCompleted", 1);
        t.prefs.SetInt("VerNum", 3);
    }
    // Plays until one run is over and handed to the client, which has posted it.
    void PlayOneRun(uint64_t seed) {
        game::LaunchOptions options;
        options.seed = seed;
        t.game.Launch(options);
        game::Bot bot(t.game);
        bot.SetEnabled(true);
        // Stops once a run is recorded and the game is no longer on, or after 72,000 frames.
        // rally::state is reached by a global name and not through t, so installations play one
        // after the other.
        for (long frame = 0; frame < 60L * 60 * 20 && !(t.game.Recorder().Last() && !rally::state.gameOn); ++frame) {
            t.game.Frame();
            t.clock.Advance(host::GameTime::kFrame);
            bot.AfterFrame();
        }
        // Flush comes first: it hands the run to the client, and WaitIdle then waits for the
        // posting. The other way round, the wait could end before there was anything to post.
        t.game.Recorder().Flush();
        client.WaitIdle();
    }
    // Pumps the game's service queue until `done` holds.
    template <typename F>
    bool PumpUntil(F done) {
        // WaitIdle lets the client finish its calls and Pump then runs their callbacks on this
        // thread, which is where `done` can change. At most 400 rounds with 10 ms pauses, and the
        // final done() still counts a success from the last round.
        for (int i = 0; i < 400 && !done(); ++i) {
            client.WaitIdle();
            services.queue.Pump();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // The client outlives the game, which hands it the last run as it quits.
    testing_support::TempDir dir;
    host::Services services;
    host::HttpGamesService client;
    TestGame t;
};

TEST_F(GamesServer, PlayersInTwoDataDirsSeeEachOtherRankedThroughTheGame) {
    StartServer();
    auto worker = StartWorker();
    const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/";
    Installation ann(url, "Ann"), bob(url, "Bob");
    ann.PlayOneRun(3);
    bob.PlayOneRun(4);
    const int annScore = ann.t.game.Recorder().Last()->score, bobScore = bob.t.game.Recorder().Last()->score;
    // An empty queue means that the server took the run, not that it is verified. That is why the
    // board is polled further down.
    EXPECT_EQ(ann.client.QueuedRuns(), 0u) << ann.client.LastError();
    // The token is the player's alone.
    struct stat st{};
    ASSERT_EQ(stat((ann.dir.Path() + "/games-token").c_str(), &st), 0);
    // The mask keeps only the permission bits: read and write for the owner, nothing for anyone
    // else.
    EXPECT_EQ(st.st_mode & 0777, 0600);

    for (int i = 0; i < 200 && Board("hiscore")["entries"].size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<host::ScoreEntry> top;
    bool loaded = false;
    // The callback writes to locals by reference, so the queue has to be pumped while they exist.
    // `loaded` takes the value of ok, so a failed load leaves it false and PumpUntil runs out.
    bob.client.LoadTopScores(GPGSIds::leaderboard_hiscores_v2, 25, [&](bool ok, std::vector<host::ScoreEntry> e) {
        loaded = ok;
        top = std::move(e);
    });
    ASSERT_TRUE(bob.PumpUntil([&] { return loaded; }));
    ASSERT_EQ(top.size(), 2u);
    const bool annFirst = annScore > bobScore;
    EXPECT_EQ(top[0].userName, annFirst ? "Ann" : "Bob");
    EXPECT_EQ(top[0].value, std::max(annScore, bobScore));
    EXPECT_EQ(top[1].rank, 2);
    std::optional<host::ScoreEntry> mine;
    bool mineLoaded = false;
    ann.client.LoadPlayerScore(GPGSIds::leaderboard_hiscores_v2, [&](bool ok, std::optional<host::ScoreEntry> e) {
        mineLoaded = ok;
        mine = e;
    });
    ASSERT_TRUE(ann.PumpUntil([&] { return mineLoaded; }));
    // Checked apart from mineLoaded, because the call can succeed and still bring no score.
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->rank, annFirst ? 1 : 2);
    EXPECT_EQ(mine->value, annScore);
}

TEST_F(GamesServer, RunsPlayedWhileTheServerIsAwayArePostedWhenItIsBack) {
    StartServer();
    auto worker = StartWorker();
    const std::vector<game::RunReplay> runs = BotRuns(9, 3);
    ASSERT_EQ(runs.size(), 3u);
    testing_support::TempDir dir;
    {
        // Nobody listens there: the runs wait in the data dir, the oldest dropped past the bound.
        host::ServiceQueue queue;
        host::HttpGamesOptions away = ClientOptions("http://127.0.0.1:" + std::to_string(FreePort()) + "/", dir.Path(), "Ann");
        // Three runs against a bound of two: runs[0] is dropped, runs[1] and runs[2] stay in the
        // data dir.
        away.mostQueuedRuns = 2;
        host::HttpGamesService client(away, queue);
        for (const game::RunReplay& r : runs) client.PostRun(game::EncodeReplay(r), r.score, r.experience);
        client.WaitIdle();
        EXPECT_EQ(client.QueuedRuns(), 2u);
        EXPECT_FALSE(client.LastError().empty());
    }
    host::ServiceQueue queue;
    // Uses the same data dir, so it finds the runs the first client left there. No run is handed
    // to this client directly; what it posts comes from that dir.
    host::HttpGamesService client(ClientOptions("http://127.0.0.1:" + std::to_string(port_) + "/", dir.Path(), "Ann"), queue);
    bool signedIn = false;
    client.SignIn([&](bool ok) { signedIn = ok; });
    client.WaitIdle();
    queue.Pump();
    EXPECT_TRUE(signedIn) << client.LastError();
    EXPECT_EQ(client.QueuedRuns(), 0u) << client.LastError();
    // The two newest runs, verified once each.
    int64_t shots = runs[1].score + runs[2].score;
    json me;
    for (int i = 0; i < 200; ++i) {
        // The token file has the server's address on its first line and the token on its second,
        // so the first line is read only to get past it.
        const std::string token = [&] {
            std::ifstream in(dir.Path() + "/games-token");
            std::string url, t;
            std::getline(in, url);
            std::getline(in, t);
            return t;
        }();
        me = Board("shots", token)["me"];
        if (me["score"] == shots) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(me["score"], shots);
}

// A server that answers with nonsense: every call fails cleanly, nothing is believed.
TEST(GamesClient, ABadServerReplyFailsTheCallAndIsNotBelieved) {
    // All are sent with status 200, so only their content can make a call fail: plain text, the
    // right fields with wrong types, wrong containers with an empty token, and an array where an
    // object belongs.
    const std::string bodies[] = {
        "not json at all",
        R"({"token": 42, "entries": [{"rank": "first", "score": 1}], "me": [], "achievements": {"achievement_hidden_2": "many"}})",
        R"({"token": "", "entries": {"rank": 1}, "me": {"rank": 1}, "achievements": []})",
        R"([1, 2, 3])",
    };
    for (const std::string& body : bodies) {
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
        testing_support::ScriptedServer fake(reply, reply);
        testing_support::TempDir dir;
        host::ServiceQueue queue;
        host::HttpGamesOptions o = ClientOptions("http://127.0.0.1:" + std::to_string(fake.Port()) + "/", dir.Path(), "Ann");
        o.timeoutMs = 1000;
        host::HttpGamesService client(o, queue);
        // Every request must call back exactly once even when it fails, hence a count and not a
        // flag. One true `ok` among the three is enough to set anyOk.
        int answered = 0;
        bool anyOk = false;
        client.SignIn([&](bool ok) { ++answered; anyOk |= ok; });
        client.LoadTopScores(GPGSIds::leaderboard_hiscores_v2, 10, [&](bool ok, std::vector<host::ScoreEntry>) { ++answered; anyOk |= ok; });
        client.LoadAchievementSteps(GPGSIds::achievement_hidden_2, [&](bool ok, int64_t) { ++answered; anyOk |= ok; });
        client.WaitIdle();
        queue.Pump();
        EXPECT_EQ(answered, 3) << body;
        EXPECT_FALSE(anyOk) << body;
        // A token of 42 or an empty one must not be saved, or the next start would take it for a
        // real sign-in.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/games-token")) << body;
    }
}

// The console plays against the server as the window does: its run is posted and verified.
TEST_F(GamesServer, TheHeadlessConsolePlaysAgainstTheServer) {
    StartServer();
    auto worker = StartWorker();
    testing_support::TempDir dir;
    const std::string script = dir.Path() + "/play.script";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the command below reads it.
    std::ofstream(script) << "store TutorialCompleted int 1\nstore VerNum int 3\nlaunch\nbot on\nbot until runs 2\n";
    const std::string cmd = std::string(TABLERALLY_BINARY) + " --headless --data-dir '" + dir.Path() + "/data' --games-service http://127.0.0.1:" +
                            std::to_string(port_) + "/ --games-account Cat --script '" + script + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    json entries;
    // `entries` starts as a null value, which counts as empty, so the board is asked at least
    // once.
    for (int i = 0; i < 200 && entries.empty(); ++i) {
        entries = Board("hiscore")["entries"];
        if (entries.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The script plays until two runs, yet one row is expected: a board lists each player once.
    ASSERT_EQ(entries.size(), 1u) << entries;
    EXPECT_EQ(entries[0]["name"], "Cat");
    EXPECT_GT(entries[0]["score"], 0);
    // The server is remembered only by the window; the console names it each time.
    EXPECT_EQ(std::system((std::string(TABLERALLY_BINARY) + " --headless --games-service redis://127.0.0.1:1 --script - </dev/null >/dev/null 2>&1").c_str()) >> 8, 2);
}

// Plain http carries the token in the clear, so only an address whose whole host is this machine
// may use it; a name that merely starts like one is another machine.
TEST(GamesClient, PlainHttpIsRefusedForAnyHostButThisMachine) {
    testing_support::TempDir dir;
    for (const char* url : {"http://127.0.0.1.example.com/", "http://localhost.example.com:8080/", "http://127.0.0.1evil/",
                            "http://[::1].example.com/", "http://example.com/"}) {
        // Here stderr is joined to stdout and kept, because the message is checked along with the
        // exit code. Code 2 alone would not tell this refusal from another one.
        const std::string cmd = std::string(TABLERALLY_BINARY) + " --headless --data-dir '" + dir.Path() +
                                "/data' --games-service '" + url + "' --script - </dev/null 2>&1";
        FILE* out = popen(cmd.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        // The output is read to its end first, so a message split over several buffers is whole
        // before it is searched. pclose returns a wait status, from which WEXITSTATUS takes the
        // exit code.
        const int status = pclose(out);
        EXPECT_EQ(WEXITSTATUS(status), 2) << url;
        EXPECT_NE(text.find("plain http:// is for loopback only"), std::string::npos) << url << ": " << text;
    }
}

}  // namespace
