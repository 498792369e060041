// The console as bots, tests and bug reports use it.
#include <sys/wait.h>

#include <cstdlib>

#include "GameFixture.h"

namespace {

const char* kRallyScript = R"(
seed SEED
launch
tick
call GameManager.StartGame "Menu"
wait 1
swipe -1 -3.5 -0.5 0.5
wait 5
get BallScript.contactPoint
get BallScript.enemyHitY
get GameManager.enemyTarget
get BallScript.nextEnemyHit
get GameManager.gameOn
)";

// Puts the seed where the placeholder stands, so "11" turns the line into "seed 11". The search is
// case-sensitive and passes over the command word "seed". Only the first placeholder is replaced,
// and a script without one would make replace throw, because find would return npos.
std::string WithSeed(const std::string& seed) {
    std::string s = kRallyScript;
    s.replace(s.find("SEED"), 4, seed);
    return s;
}

}  // namespace

TEST(Console, SameSeedAndScriptGiveTheSameOutput) {
    int rc1, rc2, rc3;
    const std::string a = RunScript(WithSeed("11"), rc1);
    const std::string b = RunScript(WithSeed("11"), rc2);
    const std::string c = RunScript(WithSeed("12"), rc3);
    EXPECT_EQ(rc1, 0);
    // Without this check, two runs that both print nothing would pass as equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);  // the opponent's line and aim are drawn from the seed
}

struct ErrorCase { const char* script; const char* message; };

// In each script the faulty line comes last, after a launch where the command needs one. A new row
// should keep to that and print nothing before the fault, since the loop below also expects empty
// output.
TEST(Console, BadLinesStopWithAClearErrorAndStatusOne) {
    const ErrorCase cases[] = {
        {"launch\nwarp 3", "error: line 2: unknown command 'warp'"},
        {"launch\ntick many", "error: line 2: 'many' is not a frame count"},
        {"launch\nset GameManager.score lots", "error: line 2: GameManager.score: 'lots' is not an integer"},
        {"launch\nset GameManager.playerTarget 1", "is not a point"},
        {"launch\ncall GameManager.StartGam \"Menu\"", "unknown operation GameManager.StartGam (closest: GameManager.StartGame"},
        {"launch\ncall GameManager.EndGame", "GameManager.EndGame takes 1 argument(s), got 0"},
        {"launch\ncall BallScript.HeightAt far", "argument 1 'far' is not a number"},
        {"launch\nget GameManager.scoreText.colour", "has no part 'colour'"},
        {"launch\nget GameManager.score.text", "GameManager.score is not a scene object"},
        {"store k int 1.5", "'1.5' is not an integer"},
        {"store k double 1", "'double' is not a value type"},
        {"clock 2026-13-01T00:00:00", "is not a date and time"},
        {"launch\ntouch press 0 1 1", "'press' is not a touch phase"},
        {"launch\ntouch began 99 1 1", "'99' is not a finger id"},
        {"launch\nget \"GameManager.score", "unterminated string"},
        {"screen 0 100", "screen size must be"},
        // Nothing the console takes may overflow the clock or reach a float as infinity.
        {"clock 0000-12-31T23:59:59", "is not a date and time"},
        {"clock 2026-01-01T00:00:00x", "is not a date and time"},
        {"advance 1e300", "error: line 1: advancing 1e300 s would take the clock past the years 1 to 9999"},
        {"advance -7e10", "would take the clock past the years 1 to 9999"},
        {"store k float 1e39", "'1e39' is not a number"},
        {"launch\ntap 1e39 0", "'1e39' is not a number"},
        {"launch\nset GameManager.playerTarget 0 -1e39", "is not a point"},
        {"launch\ncall GameManager.NegateTimeFromLifeTimer 1e39", "argument 1 '1e39' is not a number"},
        // A flight's ease outside 0 to 1 would fling the ball backwards or to infinity.
        {"launch\nset BallScript.tutorialEndEaser -1e30", "BallScript.tutorialEndEaser: '-1e30' is outside 0 to 1"},
        {"launch\nset BallScript.continueGameHelper 1.5", "BallScript.continueGameHelper: '1.5' is outside 0 to 1"},
        {"launch\nset BallScript.continueGameHelper nan", "is not a number"},
    };
    for (const ErrorCase& c : cases) {
        int rc = 0;
        std::string err;
        const std::string out = RunScript(c.script, rc, &err);
        EXPECT_EQ(rc, 1) << c.script;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.script << "\n got: " << err;
        // The error goes to the error stream alone, so a reader of the output never takes it for a
        // value.
        EXPECT_TRUE(out.empty()) << c.script;
    }
}

TEST(Console, StoreAndPrefsKeepTypesAndSurviveRelaunch) {
    int rc;
    // A finished tutorial and a data version keep the store through launches.
    const std::string out = RunScript(R"(store TutorialCompleted int 1
store VerNum int 3
store name string "a b"
store rate float 0.25
launch
relaunch
prefs
get GameManager.playerObject.position
set GameManager.playerTarget [2, -3]
get GameManager.playerTarget
call GameManager.GetRange
)", rc);
    // The prefs command runs after both launch and relaunch, so the values below have been through
    // two starts. Each type shows in its printed form: the int bare, the string in quotes with its
    // blank kept, the float as 0.25.
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find(R"("TutorialCompleted": 1)"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("name": "a b")"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("rate": 0.25)"), std::string::npos) << out;
    EXPECT_NE(out.find("GameManager.playerObject.position = [-1, -3.5]"), std::string::npos) << out;
    // The point is printed in the same bracketed form that set accepted, so a value read from one
    // run can be set in another.
    EXPECT_NE(out.find("GameManager.playerTarget = [2, -3]"), std::string::npos) << out;
    EXPECT_NE(out.find("GameManager.GetRange = 0.4"), std::string::npos) << out;
}

TEST(Console, QuitEndsTheGameAndRelaunchStartsFromDefaults) {
    int rc;
    std::string err;
    RunScript("launch\nquit\nget GameManager.score", rc, &err);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("not launched"), std::string::npos);
    // The whole output is compared, so launch, set and relaunch must print nothing themselves. The
    // 7 set before the relaunch has to be gone.
    const std::string out = RunScript("launch\nset GameManager.score 7\nrelaunch\nget GameManager.score", rc);
    EXPECT_EQ(out, "GameManager.score = 0\n");
}

TEST(Console, AnUnknownNameOfAMegabyteIsCutInTheMessage) {
    // The closest-name search once compared the whole name with every field, for close to a minute.
    const std::string name = "GameManager.scor" + std::string(1 << 20, 'e');
    int rc = 0;
    std::string err;
    RunScript("launch\nget " + name, rc, &err);
    EXPECT_EQ(rc, 1);
    EXPECT_LT(err.size(), 400u);
    // The reported length is that of the full name: 16 characters of "GameManager.scor" plus
    // 1048576 times 'e' make 1048592. The limit of 400 bytes above shows that the name itself was
    // cut.
    EXPECT_NE(err.find("(1048592 characters)"), std::string::npos) << err;
    EXPECT_NE(err.find("(closest: GameManager."), std::string::npos) << err;
}

// A line of gigabytes (here 2 GiB on a pipe, never a file) is refused after its first
// megabytes, not read into memory until the allocation fails.
TEST(Console, AnEndlessLineIsRefusedUnread) {
    int rc = 0;
    std::string err;
    // With "get " in front, the second line is four bytes over the limit. The exact comparison
    // below also shows that the long text is not echoed and that the tick after it adds no
    // message.
    RunScript("launch\nget " + std::string(console::Console::kMaxLineBytes, 'e') + "\ntick", rc, &err);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(err, "error: line 2: longer than " + std::to_string(console::Console::kMaxLineBytes) + " bytes\n");

    // tr turns the zero bytes into 'x', so the stream never holds a line break and is one single
    // line. A shell pipeline ends with the status of its last command, here the console's.
    const std::string command = "head -c 2147483648 /dev/zero | tr '\\0' x | " + std::string(TABLERALLY_BINARY) +
                                " --headless --script - >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the console died of a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(Console, VersionPrintsTheReleaseAndExits) {
    FILE* out = popen((std::string(TABLERALLY_BINARY) + " --version").c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    // The pipe is closed before the assertions, because a failing ASSERT returns from the test at
    // once and would leave it open. The comparison below includes the line break, which fgets
    // keeps.
    const int status = pclose(out);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line), std::string("tablerally ") + TABLERALLY_VERSION + "\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// On Linux a folder can be opened for reading and only the read fails, so a check of the open
// alone could take it for an empty script.
TEST(Console, AFolderGivenAsTheScriptIsAnError) {
    const std::string command = std::string(TABLERALLY_BINARY) + " --headless --script " + TABLERALLY_SOURCE_DIR +
                                "/tests/scripts 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(Console, AnUnknownTimeZoneIsSaidOnce) {
    // Two launches in one process would show a message repeated at each launch. The order of the
    // redirections matters: the error stream is joined to the pipe first, and only then is the
    // output dropped. The other way round both would be lost.
    const std::string command = "printf 'launch\\ntick\\nlaunch\\n' | TZ=Garbage/Zone " + std::string(TABLERALLY_BINARY) +
                                " --headless --script - 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string err;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) err.append(buffer, n);
    // An unknown zone is a warning and not a failure, so the run still has to end with status 0.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(err, "tablerally: TZ 'Garbage/Zone' names no zone this system knows; local time is UTC\n");
}
