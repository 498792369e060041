// The games server's client shared by the window and the page, over a transport the test
// answers by hand: one account for every call, replies read without trusting them, and the runs
// kept until the server has taken them. Then the page's fetch service on its stand-in page.
#include <gtest/gtest.h>

#include <map>

#include "host/Base64.h"
#include "MemoryClientStore.h"
#include "platform/games/GamesClient.h"
#include "platform/games/ServiceUrl.h"
#include "platform/web/FetchGamesService.h"
#include "platform/web/GamesPage.h"

namespace {

using host::games::Answer;
using host::games::ClientOptions;
using host::games::GamesClient;
using host::games::Request;

// Holds each request until the test answers it.
struct HeldTransport : host::games::Transport {
    // A request and the callback that finishes it. The callback stays here, uncalled, until Reply
    // takes the entry out, so the client sees a call still in flight for as long as the test
    // likes.
    struct Held {
        Request request;
        std::function<void(Answer)> done;
    };
    void Send(const Request& request, std::function<void(Answer)> done) override { held.push_back({request, std::move(done)}); }
    // Answers the oldest request held; false when none is.
    bool Reply(long status, const std::string& body) {
        // The false return ends loops such as `while (net.Reply(0, ""))`, and under ASSERT_TRUE it
        // turns a request the client did not send into a test failure.
        if (held.empty()) return false;
        // The entry leaves the list before its callback runs, because the callback may make the
        // client send its next request. That pushes onto the same vector, which may move its
        // storage and leave a reference to the front entry dangling.
        Held h = std::move(held.front());
        held.erase(held.begin());
        // Status 0 stands for no answer at all and comes with an error text; any other status
        // comes with an empty one.
        h.done({status, body, status == 0 ? "refused" : ""});
        return true;
    }
    std::vector<Held> held;
};


const std::string kUrl = "https://games.example/";
// The token starts with the account's id and a dot. The kept account holds just the address and
// the token, so the 7 in later paths such as /v1/accounts/7/achievements has to be readable from
// the token.
const std::string kMade = R"({"id": "7", "token": "7.secret", "name": "Ann"})";

// The maps turn the game's ids into the server's names: "board-id" is asked for as hiscore, and
// "achievement-id" is looked up as achievement_hidden_2. The default bound of 32 is far above the
// single run that tests using it post.
ClientOptions Options(size_t mostQueued = 32) {
    ClientOptions o;
    o.baseUrl = kUrl;
    o.name = "Ann";
    o.boards = {{"board-id", "hiscore"}};
    o.achievements = {{"achievement-id", "achievement_hidden_2"}};
    o.mostQueuedRuns = mostQueued;
    return o;
}

TEST(GamesClientCore, OneAccountIsMadeForEveryCallAskedBeforeItAndItsTokenGoesWithEachCallAfter) {
    HeldTransport net;
    testing_support::MemoryClientStore store;
    GamesClient client(Options(), net, store);
    std::vector<std::string> heard;
    // Three calls are asked before any reply. Their callbacks share one list, so the final check
    // covers the order of the answers as well as their values.
    client.SignIn([&](bool ok) { heard.push_back(ok ? "signed in" : "not signed in"); });
    client.LoadAchievementSteps("achievement-id", [&](bool ok, int64_t steps) { heard.push_back(ok ? std::to_string(steps) : "no steps"); });
    client.LoadPlayerScore("board-id", [&](bool ok, std::optional<host::ScoreEntry> me) {
        heard.push_back(ok && me ? std::to_string(me->rank) : "no place");
    });
    // One call in flight at a time, and the first makes the account.
    ASSERT_EQ(net.held.size(), 1u);
    EXPECT_EQ(net.held[0].request.method, "POST");
    EXPECT_EQ(net.held[0].request.path, "/v1/accounts");
    EXPECT_EQ(net.held[0].request.body, R"({"name":"Ann"})");
    EXPECT_EQ(net.held[0].request.token, "");
    // This one reply ends the sign-in and, still inside Reply, lets the next waiting call go out.
    // That is why one request is held again straight afterwards.
    ASSERT_TRUE(net.Reply(201, kMade));
    // The address is kept on the line before the token, so a client set up for another server can
    // tell that the token is not its own.
    EXPECT_EQ(store.account, kUrl + "\n7.secret\n");
    ASSERT_EQ(net.held.size(), 1u);
    EXPECT_EQ(net.held[0].request.path, "/v1/accounts/7/achievements");
    EXPECT_EQ(net.held[0].request.token, "7.secret");
    ASSERT_TRUE(net.Reply(200, R"({"achievements": {"achievement_hidden_2": 12}})"));
    ASSERT_EQ(net.held.size(), 1u);
    EXPECT_EQ(net.held[0].request.path, "/v1/boards/hiscore?top=1");
    EXPECT_EQ(net.held[0].request.token, "7.secret");
    // The player's place is read from "me", not from the rows: an empty list of entries still
    // gives rank 3.
    ASSERT_TRUE(net.Reply(200, R"({"entries": [], "me": {"rank": 3, "name": "Ann", "score": 40}})"));
    EXPECT_EQ(heard, (std::vector<std::string>{"signed in", "12", "3"}));

    // The next start signs in from the kept account; another server's address makes its own.
    HeldTransport again;
    GamesClient next(Options(), again, store);
    bool signedIn = false;
    // With a kept account the callback runs inside SignIn itself, so the flag can be checked at
    // once and no request is held.
    next.SignIn([&](bool ok) { signedIn = ok; });
    EXPECT_TRUE(signedIn);
    EXPECT_TRUE(again.held.empty());
    ClientOptions elsewhere = Options();
    elsewhere.baseUrl = "https://other.example/";
    GamesClient other(elsewhere, again, store);
    other.SignIn([](bool) {});
    ASSERT_EQ(again.held.size(), 1u);
    EXPECT_EQ(again.held[0].request.path, "/v1/accounts");
}

// Each reply is what a broken or hostile server could send: the call fails, nothing is kept.
TEST(GamesClientCore, AReplyOfAnotherShapeFailsTheCallAndIsNotBelieved) {
    struct Case {
        const char* name;
        long status;
        std::string body;
    };
    // Balanced brackets are well-formed JSON, so depth is the one thing wrong with this body.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Each row spoils one thing. The first body is the good one under status 200 instead of 201,
    // and the large one has a usable token but is padded with 2 << 20, or 2097152, characters. The
    // \n in the raw string is a JSON escape, so it becomes a real line break once parsed.
    const Case signUps[] = {
        {"not the created status", 200, kMade},
        {"not JSON", 201, "not json at all"},
        {"a token of another type", 201, R"({"token": 42})"},
        {"a token without its id", 201, R"({"token": "secret"})"},
        {"a token with a line break (the kept account is lines)", 201, R"({"token": "7.a\nhttps://evil/"})"},
        {"nested too deep", 201, deep},
        {"too large", 201, R"({"token": "7.secret", "pad": ")" + std::string(2 << 20, 'x') + "\"}"},
        {"no answer", 0, ""},
    };
    for (const Case& c : signUps) {
        HeldTransport net;
        testing_support::MemoryClientStore store;
        GamesClient client(Options(), net, store);
        int answered = 0;
        // Starts as true, so a callback that leaves it alone cannot pass for a reported failure.
        bool ok = true;
        client.SignIn([&](bool o) { ++answered, ok = o; });
        ASSERT_TRUE(net.Reply(c.status, c.body)) << c.name;
        EXPECT_EQ(answered, 1) << c.name;
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(store.account, "") << c.name;
        EXPECT_FALSE(client.LastError().empty()) << c.name;
    }
    // The 500 row carries entries that would be fine under 200, so its status alone must fail the
    // call.
    const Case boards[] = {
        {"entries not a list", 200, R"({"entries": {"rank": 1}})"},
        {"a rank of another type", 200, R"({"entries": [{"rank": "first", "score": 1}]})"},
        {"a score of another type", 200, R"({"entries": [{"rank": 1, "score": 1.5}]})"},
        {"an error status", 500, R"({"entries": [{"rank": 1, "score": 1}]})"},
        {"a list", 200, "[1, 2, 3]"},
    };
    for (const Case& c : boards) {
        HeldTransport net;
        testing_support::MemoryClientStore store;
        GamesClient client(Options(), net, store);
        bool ok = true;
        // 99 is a count no reply here could give; the callback has to replace it with an empty
        // list's 0.
        size_t got = 99;
        // The store is empty, yet the first reply is read as the board: top scores are asked for
        // without making an account first, unlike the player's own place.
        client.LoadTopScores("board-id", 10, [&](bool o, std::vector<host::ScoreEntry> e) { ok = o, got = e.size(); });
        ASSERT_TRUE(net.Reply(c.status, c.body)) << c.name;
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(got, 0u) << c.name;
    }
    // A long name is cut to what a row can hold; no more rows than asked for.
    HeldTransport net;
    testing_support::MemoryClientStore store;
    GamesClient client(Options(), net, store);
    std::vector<host::ScoreEntry> top;
    client.LoadTopScores("board-id", 1, [&](bool, std::vector<host::ScoreEntry> e) { top = std::move(e); });
    // Two rows come back for the one asked, and the first name has 500 characters, so both limits
    // are met in a single reply: one row is left, its name 64 long.
    ASSERT_TRUE(net.Reply(200, R"({"entries": [{"rank": 1, "score": 9, "name": ")" + std::string(500, 'n') +
                                   R"("}, {"rank": 2, "score": 8, "name": "Bob"}]})"));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].userName.size(), 64u);
}

TEST(GamesClientCore, RunsAreKeptFirstDroppedOldestFirstPastTheBoundSaidOnceAndPostedOldestFirst) {
    HeldTransport net;
    testing_support::MemoryClientStore store;
    // An account already kept in the client's own format spares the sign-up request, so the first
    // request held is the run itself.
    store.account = kUrl + "\n7.secret\n";
    // With room for two, run 3 pushes out run 1 and run 4 pushes out run 2. That leaves 3 and 4,
    // and two drops that may be reported just once.
    GamesClient client(Options(2), net, store);
    testing::internal::CaptureStderr();
    for (int k = 1; k <= 4; ++k) {
        client.PostRun("replay " + std::to_string(k), k);
        // This ends because an unanswered run stays queued without being sent again at once; a
        // client that retried inside the callback would keep the loop going forever.
        while (net.Reply(0, "")) {}  // the server is away
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.Runs(), (std::vector<uint64_t>{3, 4}));
    size_t times = 0;
    for (size_t at = said.find("dropped"); at != std::string::npos; at = said.find("dropped", at + 1)) ++times;
    EXPECT_EQ(times, 1u) << said;

    // One call starts the whole queue: each 202 removes a run and sends the next from inside
    // Reply, until nothing is held.
    client.PostQueued();
    std::vector<std::string> posted;
    while (!net.held.empty()) {
        EXPECT_EQ(net.held[0].request.path, "/v1/runs");
        EXPECT_EQ(net.held[0].request.token, "7.secret");
        // The body has to be copied before Reply, which takes the entry out of the list.
        posted.push_back(net.held[0].request.body);
        net.Reply(202, R"({"run": "1"})");
    }
    EXPECT_EQ(posted, (std::vector<std::string>{host::games::RunBody("replay 3", 3), host::games::RunBody("replay 4", 4)}));
    EXPECT_NE(posted[0].find(host::ToBase64("replay 3")), std::string::npos);
    EXPECT_EQ(client.QueuedRuns(), 0u);
}

// What the server said decides whether a run is posted again.
TEST(GamesClientCore, ARunRefusedForGoodIsDroppedWhileABusyServerOrAStaleTokenKeepsIt) {
    struct Case {
        long status;
        bool kept;
    };
    // 400 and 413 judge the run itself, so another try would fare no better. 429, 500, 503, no
    // answer and 401 say nothing against the run, so it must stay.
    for (const Case c : {Case{202, false}, Case{400, false}, Case{413, false}, Case{429, true}, Case{500, true}, Case{503, true},
                         Case{0, true}, Case{401, true}}) {
        HeldTransport net;
        testing_support::MemoryClientStore store;
        store.account = kUrl + "\n7.secret\n";
        GamesClient client(Options(), net, store);
        client.PostRun("replay", 5);
        ASSERT_TRUE(net.Reply(c.status, R"({"error": "said"})")) << c.status;
        EXPECT_EQ(client.QueuedRuns(), c.kept ? 1u : 0u) << c.status;
        // A kept run waits for a later PostQueued; it is not sent again on the heels of the
        // failure.
        EXPECT_TRUE(net.held.empty()) << c.status;
        // A token the server does not know (its store was wiped) is forgotten: the next try
        // makes a new account and posts the run with it.
        if (c.status != 401) continue;
        EXPECT_EQ(store.account, "");
        client.PostQueued();
        ASSERT_EQ(net.held.size(), 1u);
        EXPECT_EQ(net.held[0].request.path, "/v1/accounts");
        // The new account's reply releases the run that was waiting for it, now under the new
        // token.
        net.Reply(201, R"({"id": "8", "token": "8.fresh"})");
        ASSERT_EQ(net.held.size(), 1u);
        EXPECT_EQ(net.held[0].request.token, "8.fresh");
        net.Reply(202, R"({"run": "2"})");
        EXPECT_EQ(client.QueuedRuns(), 0u);
    }
}

TEST(GamesClientCore, TheTokenGoesOnlyToHttpsOrThisMachine) {
    // Plain http passes just for the loopback names. The host must match as a whole:
    // 127.0.0.1.example.com merely begins like a loopback address. User info, a query, a fragment,
    // a space, a backslash or an empty host is refused even with https.
    const std::pair<const char*, bool> cases[] = {
        {"https://games.example/", true},
        {"https://games.example:8443/base/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost/", true},
        {"http://[::1]:9000/", true},
        {"http://example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1:80@example.com/", false},  // user info: the host is example.com
        {"https://user@games.example/", false},
        {"https://games.example/?next=x", false},
        {"https://games.example/#x", false},
        {"https://games example/", false},
        {"https://games.example\\@evil/", false},
        {"https:///", false},
        {"ftp://games.example/", false},
        {"redis://127.0.0.1:6379", false},
        {"", false},
    };
    // ServiceUrlProblem returns the reason for refusing, so an empty string means the address is
    // accepted.
    for (const auto& [url, fine] : cases) EXPECT_EQ(host::games::ServiceUrlProblem(url).empty(), fine) << url;
    // The join leaves exactly one slash whether or not the base ends in one, and keeps the base's
    // own path.
    EXPECT_EQ(host::games::JoinUrl("https://games.example/base/", "/v1/runs"), "https://games.example/base/v1/runs");
    EXPECT_EQ(host::games::JoinUrl("http://127.0.0.1:1", "/v1/runs"), "http://127.0.0.1:1/v1/runs");
}

// ---- The page's client ----

using host::web::FakeGamesPage;
using host::web::FetchGamesService;

// The last fetch the page was asked for, answered.
void AnswerLast(FetchGamesService& service, long status, const std::string& body) {
    // A failed ASSERT returns from this helper alone, not from the calling test; it is here to
    // keep back() off an empty list.
    ASSERT_FALSE(FakeGamesPage::Fetches().empty());
    service.Answer(FakeGamesPage::Fetches().back().id, status, body);
}

TEST(FetchGames, AnswersReachTheGameBetweenFramesAndTheTokenSurvivesAReload) {
    // The fake page is static state shared by these tests, so each begins by clearing it.
    // Reset(true) plays a reload instead: the fetches are gone but the stored items remain.
    FakeGamesPage::Reset(false);
    // Declared outside the block because the reloaded service uses it too. Answers wait in it
    // until Pump runs, which stands for the moment between two frames.
    host::ServiceQueue queue;
    {
        FetchGamesService service(Options(), queue);
        bool heard = false;
        service.SignIn([&](bool ok) { heard = ok; });
        ASSERT_EQ(FakeGamesPage::Fetches().size(), 1u);
        const FakeGamesPage::Fetched& f = FakeGamesPage::Fetches()[0];
        EXPECT_EQ(f.method, "POST");
        EXPECT_EQ(f.url, "https://games.example/v1/accounts");
        // An answer to no fetch of this service's is ignored.
        service.Answer(f.id + 100, 201, R"({"id": "9", "token": "9.forged"})");
        AnswerLast(service, 201, kMade);
        EXPECT_FALSE(heard) << "delivered inside the page's answer, not between frames";
        EXPECT_FALSE(service.IsSignedIn());
        queue.Pump();
        EXPECT_TRUE(heard);
        EXPECT_TRUE(service.IsSignedIn());
    }
    // The account is an item of the page's storage, not of its address.
    FakeGamesPage::Reset(true);
    EXPECT_EQ(host::web::GamesItems().at("account"), kUrl + "\n7.secret\n");
    FetchGamesService reloaded(Options(), queue);
    bool heard = false;
    reloaded.SignIn([&](bool ok) { heard = ok; });
    // Signing in from the kept account needs no fetch, but its answer still goes through the queue
    // and is heard after Pump.
    EXPECT_TRUE(FakeGamesPage::Fetches().empty());
    queue.Pump();
    EXPECT_TRUE(heard);
    reloaded.LoadAchievementSteps("achievement-id", [](bool, int64_t) {});
    ASSERT_EQ(FakeGamesPage::Fetches().size(), 1u);
    EXPECT_EQ(FakeGamesPage::Fetches()[0].token, "7.secret");
}

// A private window's storage may refuse everything: the account made serves the whole visit.
TEST(FetchGames, AnAccountTheStorageRefusesServesUntilThePageCloses) {
    FakeGamesPage::Reset(false);
    FakeGamesPage::Refusing() = true;
    host::ServiceQueue queue;
    FetchGamesService service(Options(), queue);
    bool heard = false;
    service.SignIn([&](bool ok) { heard = ok; });
    AnswerLast(service, 201, kMade);
    queue.Pump();
    EXPECT_TRUE(heard);
    // Success and an error stand side by side here: the sign-in holds, while LastError tells that
    // the account will not outlast the page.
    EXPECT_NE(service.LastError().find("cannot keep the games server's token"), std::string::npos) << service.LastError();
    EXPECT_EQ(host::web::GamesItems().count("account"), 0u);
    service.LoadAchievementSteps("achievement-id", [](bool, int64_t) {});
    ASSERT_EQ(FakeGamesPage::Fetches().size(), 2u);
    EXPECT_EQ(FakeGamesPage::Fetches()[1].url, "https://games.example/v1/accounts/7/achievements");
    EXPECT_EQ(FakeGamesPage::Fetches()[1].token, "7.secret");
    // The page outlives the test, and the next one needs a storage that accepts items.
    FakeGamesPage::Reset(false);
}

TEST(FetchGames, ARunPlayedWhileTheServerIsAwayIsKeptInThePageAndPostedWhenItAnswers) {
    FakeGamesPage::Reset(false);
    host::ServiceQueue queue;
    {
        FetchGamesService service(Options(), queue);
        service.PostRun("replay", 5, 0);
        // The run needs an account first, so the fetch that fails here is the sign-up. With status
        // 0 the body is the page's own error text, which must show up in LastError.
        AnswerLast(service, 0, "Failed to fetch");  // no account could be made
        EXPECT_EQ(service.QueuedRuns(), 1u);
        EXPECT_NE(service.LastError().find("Failed to fetch"), std::string::npos) << service.LastError();
        // Run numbers are padded to twelve digits, so the keys sort as text in the order the runs
        // were played.
        EXPECT_EQ(host::web::GamesItems().count("run/000000000001"), 1u);
    }
    // Reloaded, and the server is back.
    FakeGamesPage::Reset(true);
    FetchGamesService service(Options(), queue);
    EXPECT_EQ(service.QueuedRuns(), 1u);
    service.Retry();
    // Retry asks for the account first; its answer then sends the stored run as the second fetch.
    AnswerLast(service, 201, kMade);
    ASSERT_EQ(FakeGamesPage::Fetches().size(), 2u);
    EXPECT_EQ(FakeGamesPage::Fetches()[1].url, "https://games.example/v1/runs");
    EXPECT_EQ(FakeGamesPage::Fetches()[1].body, host::games::RunBody("replay", 5));
    AnswerLast(service, 202, R"({"run": "1"})");
    EXPECT_EQ(service.QueuedRuns(), 0u);
    EXPECT_EQ(host::web::GamesItems().count("run/000000000001"), 0u);

    // A storage that refuses the run says so, and the run still gets its one try.
    FakeGamesPage::Refusing() = true;
    service.PostRun("replay", 6, 0);
    // The refused run was not stored, so the queue stays empty. It is sent straight away with the
    // account already made, as the third fetch, and nothing is left to post again should that
    // fail.
    EXPECT_EQ(service.QueuedRuns(), 0u);
    EXPECT_NE(service.LastError().find("cannot keep a run"), std::string::npos) << service.LastError();
    ASSERT_EQ(FakeGamesPage::Fetches().size(), 3u);
    EXPECT_EQ(FakeGamesPage::Fetches()[2].body, host::games::RunBody("replay", 6));
    FakeGamesPage::Reset(false);
}

}  // namespace
