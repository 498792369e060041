// The desktop window under a virtual display: a scripted run from the menu to a retry, checked
// from its screenshots.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BotReplays.h"
#include "GameFixture.h"
#include "TempDir.h"
#include "game/Bot.h"
#include "game/Replay.h"
#include "host/Png.h"

namespace {

using testing_support::TempDir;

std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool HasProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct Rgb { int r, g, b; };
Rgb At(const host::RgbaImage& img, int x, int y) {
    const uint32_t p = img.Pixel(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff)};
}
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
int DifferingPixels(const host::RgbaImage& a, const host::RgbaImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += !Near(At(a, x, y), At(b, x, y), 24);
    return n;
}

// Why the window cannot be tested here, or empty.
std::string WhyNoWindow() {
    if (std::system((std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window").c_str()) != 0)
        return "this build has no window (SDL2 was not found when it was configured)";
    if (!HasProgram("xvfb-run")) return "xvfb-run is not installed (tools/setup installs it)";
    return "";
}

// One window script played under a virtual display, in its own directory.
struct WindowScript {
    WindowScript(const std::string& script, const std::string& size) {
        const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1400x1024x24' " +
                                TABLERALLY_BINARY + " --data-dir data --script " + TABLERALLY_SOURCE_DIR +
                                "/tests/window/" + script + " --window " + size + " --fast >out.txt 2>err.txt";
        status = std::system(cmd.c_str());
        out = Slurp(dir.Path() + "/out.txt");
        err = Slurp(dir.Path() + "/err.txt");
    }
    std::string Report() const { return "stdout:\n" + out + "\nstderr:\n" + err; }
    host::RgbaImage Shot(const std::string& name, int width, int height) const {
        host::RgbaImage img;
        std::string error;
        EXPECT_TRUE(host::ReadPng(dir.Path() + "/" + name, img, error)) << error;
        EXPECT_EQ(img.width, width);
        EXPECT_EQ(img.height, height);
        return img;
    }
    TempDir dir;
    int status = -1;
    std::string out, err;
};

class WindowRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skip_ = WhyNoWindow();
        if (skip_.empty()) run_ = new WindowScript("rally.script", "540x960");
    }
    static void TearDownTestSuite() { delete run_; run_ = nullptr; }

    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_EQ(run_->status, 0) << run_->Report();
        out_ = run_->out;
    }
    static host::RgbaImage Shot(const std::string& name) { return run_->Shot(name, 540, 960); }

    static inline WindowScript* run_ = nullptr;
    static inline std::string skip_;
    std::string out_;
};

// At 540 x 960 the camera shows 16.5 world units (8.25 either side of y = 0.45): 58.2 px a unit.
constexpr float kPx = 960.0f / 16.5f;
int ScreenX(float x) { return static_cast<int>(270.0f + x * kPx); }
int ScreenY(float y) { return static_cast<int>(480.0f - (y - 0.45f) * kPx); }

TEST_F(WindowRun, TheMenuShowsTheGreenTableOnTheBlueFloor) {
    const host::RgbaImage menu = Shot("menu.png");
    for (const auto& [x, y] : {std::pair{0.5f, -0.75f}, std::pair{-0.5f, 0.75f}}) {
        const Rgb table = At(menu, ScreenX(x), ScreenY(y));
        EXPECT_GT(table.g, table.r + 40) << "table at (" << x << ", " << y << ") is not green";
        EXPECT_GT(table.g, table.b + 20) << "table at (" << x << ", " << y << ") is not green";
    }
    const Rgb floor = At(menu, ScreenX(3.0f), ScreenY(-0.5f));
    EXPECT_GT(floor.b, floor.g) << "the floor beside the table is not blue";
    // The play control: green, low on the screen.
    const Rgb play = At(menu, 200, 960 - 115 * 96 / 100);
    EXPECT_GT(play.g, play.r + 60);
}

TEST_F(WindowRun, TheMenuPillsLeaveTheBenchAndTheTableClear) {
    const host::RgbaImage menu = Shot("menu.png");
    // The bench left of the table is brown along its whole length.
    for (float y = 1.2f; y <= 3.2f; y += 0.25f) {
        const Rgb bench = At(menu, ScreenX(-3.3f), ScreenY(y));
        EXPECT_GT(bench.r, bench.b + 30) << "the bench is covered at y = " << y;
    }
    // The table's left edge line is white from end to end.
    for (float y = -1.35f; y <= 1.35f; y += 0.15f) {
        const Rgb edge = At(menu, ScreenX(-0.97f), ScreenY(y));
        EXPECT_GT(edge.r + edge.g + edge.b, 3 * 180) << "the table's left edge is covered at y = " << y;
    }
    // Nothing in the floor's bottom-right corner is darker than the floor: no disc that reads as a control.
    const Rgb floor = At(menu, ScreenX(2.4f), ScreenY(-6.4f));
    for (float x = 3.0f; x <= 3.8f; x += 0.1f) {
        const Rgb p = At(menu, ScreenX(x), ScreenY(-6.4f));
        EXPECT_GE(p.r + p.g + p.b, floor.r + floor.g + floor.b - 20) << "a dark disc at x = " << x;
    }
}

TEST_F(WindowRun, TheScoreChangesAfterThePoint) {
    const host::RgbaImage before = Shot("before-serve.png"), after = Shot("after-serve.png");
    // The score sits 150 canvas units below the top: 144 px here.
    const int changed = DifferingPixels(before, after, 200, 95, 340, 195);
    EXPECT_GT(changed, 300) << "the score text did not change after the serve scored";
    EXPECT_NE(out_.find("GameManager.score = "), std::string::npos);
    const size_t at = out_.find("GameManager.score = ");
    EXPECT_GE(std::atoi(out_.c_str() + at + 20), 2) << "the serve and at least one return should score";
}

TEST_F(WindowRun, TheEndScreenPanelShowsAndRetryTakesItAway) {
    const host::RgbaImage end = Shot("end.png"), retry = Shot("retry.png");
    // Inside the panel, left of the reward frames and below them: the panel's own navy.
    const Rgb panel{0x14, 0x32, 0x4a};
    int panelPixels = 0;
    for (int y = 620; y < 700; y += 10) panelPixels += Near(At(end, 50, y), panel, 28);
    EXPECT_GE(panelPixels, 7) << "no end-screen panel at the left of the screen";
    const Rgb retryButton = At(end, 200, 720);
    EXPECT_GT(retryButton.g, retryButton.r + 60) << "no green retry control";
    EXPECT_NE(out_.find("GameManager.gameOn = false\n"), std::string::npos);

    int stillPanel = 0;
    for (int y = 620; y < 700; y += 10) stillPanel += Near(At(retry, 50, y), panel, 10);
    EXPECT_LT(stillPanel, 3) << "the end screen is still there after retry";
    EXPECT_NE(out_.find("GameManager.gameOn = true\n"), std::string::npos) << "retry did not start a run";
}

// Pixels of the player's shirt below the net (the figure's torso).
int ShirtPixels(const host::RgbaImage& img) {
    const Rgb shirt{0x3d, 0x7d, 0xd8};
    int n = 0;
    for (int y = 480; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += Near(At(img, x, y), shirt, 20);
    return n;
}

TEST_F(WindowRun, TheInPlayScoreDoesNotPokeOutUnderTheEndScreensTopBar) {
    const host::RgbaImage end = Shot("end.png");
    // Just below the top bar (100 px), where the big score stood in play, left of the opponent:
    // the dimmed floor only, as beside it.
    const Rgb beside = At(end, 120, 130);
    int score = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 220; x < 290; ++x) score += !Near(At(end, x, y), beside, 40);
    EXPECT_LT(score, 30) << "something bright under the top bar: the in-play score?";
}

TEST_F(WindowRun, ADashKeepsTheBodyItsSizeAndTheRacketWithIt) {
    EXPECT_NE(out_.find("GameManager.dashing = true\n"), std::string::npos) << "the double tap did not dash";
    const int still = ShirtPixels(Shot("dash0.png"));
    ASSERT_GT(still, 400) << "no player torso before the dash";
    const Rgb racket{0xc0, 0x39, 0x2b};
    for (const char* name : {"dash1.png", "dash2.png", "dash3.png", "dash4.png"}) {
        const host::RgbaImage shot = Shot(name);
        const int dashing = ShirtPixels(shot);
        EXPECT_GT(dashing, still * 3 / 4) << name << ": the body shrank or vanished";
        EXPECT_LT(dashing, still * 4 / 3) << name << ": the body grew";
        // The racket is within a body's width of the torso.
        long sx = 0, sy = 0, n = 0, rx = 0, ry = 0, rn = 0;
        for (int y = 480; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const Rgb p = At(shot, x, y);
                if (Near(p, {0x3d, 0x7d, 0xd8}, 20)) { sx += x; sy += y; ++n; }
                if (Near(p, racket, 20)) { rx += x; ry += y; ++rn; }
            }
        ASSERT_GT(n, 0);
        ASSERT_GT(rn, 20) << name << ": no racket";
        EXPECT_LT(std::hypot(static_cast<double>(rx / rn - sx / n), static_cast<double>(ry / rn - sy / n)), 0.6 * kPx)
            << name << ": the racket is left behind";
    }
}

// SIGTERM to a window in the middle of a long 'wait': it ends at once, with what it stored kept.
TEST(WindowSignal, SigtermEndsTheWindowPromptlyAndKeepsTheStore) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const std::string bin = TABLERALLY_BINARY;
    // Waits for the script's screenshot (the window and its handler are up by then), signals, times the exit.
    const std::string inner = bin + " --data-dir data --script " + TABLERALLY_SOURCE_DIR +
                              "/tests/window/long-wait.script --window 540x960 >out.txt 2>err.txt & p=$!; "
                              "n=0; until [ -s ready.png ] || [ $n -ge 300 ]; do sleep 0.05; n=$((n+1)); done; "
                              "t0=$(date +%s%N); kill -TERM $p; wait $p; rc=$?; t1=$(date +%s%N); "
                              "echo \"$rc $(( (t1 - t0) / 1000000 ))\" >ended.txt";
    const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 640x1024x24' sh -c '" +
                            inner + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::istringstream ended(Slurp(dir.Path() + "/ended.txt"));
    int rc = -1, ms = -1;
    ended >> rc >> ms;
    EXPECT_EQ(rc, 0) << Slurp(dir.Path() + "/err.txt");
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 900) << "the window took " << ms << " ms to end after SIGTERM";
    // What the script stored before the signal is in the store.
    const std::string check = "cd '" + dir.Path() + "' && echo prefs | " + bin +
                              " --headless --data-dir data --script - >prefs.txt 2>&1";
    ASSERT_EQ(std::system(check.c_str()), 0) << Slurp(dir.Path() + "/prefs.txt");
    EXPECT_NE(Slurp(dir.Path() + "/prefs.txt").find("\"windowTermCheck\": 7"), std::string::npos)
        << Slurp(dir.Path() + "/prefs.txt");
}

// The demo of tools/play, in the window: it ends the run it says it shows.
TEST(WindowDemo, TheDemoScriptEndsTheRun) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 640x1024x24' " +
                            TABLERALLY_BINARY + " --data-dir data --script " + TABLERALLY_SOURCE_DIR +
                            "/tools/demo.script --window 540x960 --fast --screenshot end.png --after 14 >out.txt 2>err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir.Path() + "/err.txt");
    const std::string out = Slurp(dir.Path() + "/out.txt");
    EXPECT_NE(out.find("GameManager.gameOn = false\n"), std::string::npos) << out;
    host::RgbaImage end;
    std::string error;
    ASSERT_TRUE(host::ReadPng(dir.Path() + "/end.png", end, error)) << error;
    int panelPixels = 0;
    for (int y = 620; y < 700; y += 10) panelPixels += Near(At(end, 50, y), {0x14, 0x32, 0x4a}, 28);
    EXPECT_GE(panelPixels, 7) << "no end screen after the demo";
}

TEST(WindowScriptStart, AScriptWithoutLaunchPlaysTheLaunchedGame) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const WindowScript run("no-launch.script", "540x960");
    ASSERT_EQ(run.status, 0) << run.Report();
    EXPECT_EQ(run.err.find("not launched"), std::string::npos) << run.Report();
    EXPECT_NE(run.out.find("GameManager.gameOn = true\n"), std::string::npos) << run.Report();
    const Rgb table = At(run.Shot("play.png", 540, 960), ScreenX(0.5f), ScreenY(-0.75f));
    EXPECT_GT(table.g, table.r + 40) << "no table drawn";
}

TEST(WindowTopBar, TheLevelAndItsCountChangeTogether) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const WindowScript run("level.script", "540x960");
    ASSERT_EQ(run.status, 0) << run.Report();
    EXPECT_NE(run.out.find("GameManager.playerLevelText.text = \"level 01\"\n"
                           "GameManager.experienceAmountText.text = \"45/50\"\n"),
              std::string::npos) << run.out;
    // 65 reaches level 2 (50); the count has not rolled yet, so it starts from the level's floor.
    EXPECT_NE(run.out.find("GameManager.playerLevelText.text = \"level 02\"\n"
                           "GameManager.experienceAmountText.text = \"50/115\"\n"),
              std::string::npos) << run.out;
}

TEST(WindowStore, APackIsBoughtAndTheGiftOpenedWithTheMouse) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const WindowScript run("store.script", "540x960");
    ASSERT_EQ(run.status, 0) << run.Report();
    EXPECT_NE(run.out.find("GameManager.currencyAmount = 500\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("StoreManager.bubblesCollected = 1\n"), std::string::npos) << run.out;
    // The shop's green buy buttons cover the upper half, where the menu shows none.
    const host::RgbaImage shop = run.Shot("store.png", 540, 960);
    int green = 0;
    for (int y = 60; y < 400; ++y)
        for (int x = 0; x < 540; ++x) green += Near(At(shop, x, y), {46, 204, 113}, 30);
    EXPECT_GT(green, 5000);
    EXPECT_GT(DifferingPixels(shop, run.Shot("gift.png", 540, 960), 0, 0, 540, 960), 20000) << "no gift screen";
}

TEST(WindowOffers, TheTopBarOpensTheOffersAPackIsBoughtAndTheBackKeyClosesThem) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const WindowScript run("offers.script", "540x960");
    ASSERT_EQ(run.status, 0) << run.Report();
    EXPECT_NE(run.out.find("CollectionManager.item2selectedOnPlugScreen = \"DiamondPack1\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("GameManager.specialCurrencyAmount = 50\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CollectionManager.plugScreen.active = false\n"), std::string::npos) << run.out;
    // The offers' panel covers the menu's middle; once closed the menu shows again.
    EXPECT_GT(DifferingPixels(run.Shot("offers.png", 540, 960), run.Shot("menu.png", 540, 960), 0, 200, 540, 500), 20000)
        << "no offer screen";
}

TEST(WindowChallenges, TheScreenClaimsACompletedChallengeOnce) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const WindowScript run("challenges.script", "540x960");
    ASSERT_EQ(run.status, 0) << run.Report();
    // The hand points at the claim; two clicks pay 20 coins once and draw the next challenge.
    EXPECT_EQ(run.out,
              "ChallengeManager.challenge1claimGuideHand.active = true\n"
              "GameManager.RequestAmount = 0\n"
              "GameManager.RequestAmount = 20\n"
              "ChallengeManager.GetChallengeProgress = 0\n"
              "ChallengeManager.challenge1claimGuideHand.active = false\n"
              "ChallengeManager.challengeScreen.active = false\n")
        << run.Report();
    // The full bar of the first panel is drawn green.
    const Rgb bar = At(run.Shot("challenges.png", 540, 960), 150, 271);
    EXPECT_GT(bar.g, bar.r + 60) << "no green full bar";
    EXPECT_GT(bar.g, bar.b + 40) << "no green full bar";
}

// Windows of other shapes: a wide one with bars beside the game, a narrow tall one.
class OtherWindowShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skip_ = WhyNoWindow();
        if (!skip_.empty()) return;
        wide_ = new WindowScript("pillarbox.script", "1280x720");
        narrow_ = new WindowScript("narrow.script", "400x900");
    }
    static void TearDownTestSuite() {
        delete wide_;
        delete narrow_;
        wide_ = narrow_ = nullptr;
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_EQ(wide_->status, 0) << wide_->Report();
        ASSERT_EQ(narrow_->status, 0) << narrow_->Report();
    }
    static inline WindowScript* wide_ = nullptr;
    static inline WindowScript* narrow_ = nullptr;
    static inline std::string skip_;
};

TEST_F(OtherWindowShapes, ClicksInThePillarboxBarsAreNoTaps) {
    // The script clicks the left bar, the right bar, then the game: only the last moves the player.
    std::vector<std::string> targets;
    for (size_t at = wide_->out.find("GameManager.playerTarget = "); at != std::string::npos;
         at = wide_->out.find("GameManager.playerTarget = ", at + 1))
        targets.push_back(wide_->out.substr(at, wide_->out.find('\n', at) - at));
    ASSERT_EQ(targets.size(), 4u) << wide_->Report();
    EXPECT_EQ(targets[1], targets[0]) << "a click in the left bar walked the player";
    EXPECT_EQ(targets[2], targets[0]) << "a click in the right bar walked the player";
    EXPECT_NE(targets[3], targets[0]) << "a click in the game did not walk the player";
}

TEST_F(OtherWindowShapes, ANarrowWindowShowsTheWholeTopBar) {
    const host::RgbaImage menu = narrow_->Shot("menu.png", 400, 900);
    // The heart at the bar's left end, whole and inside the window.
    const Rgb heart{0xf0, 0x50, 0x6e};
    int pixels = 0, leftmost = menu.width;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < menu.width / 4; ++x)
            if (Near(At(menu, x, y), heart, 30)) {
                ++pixels;
                leftmost = std::min(leftmost, x);
            }
    EXPECT_GT(pixels, 300) << "no whole heart in the top bar";
    EXPECT_GE(leftmost, 6) << "the heart touches the window's left edge";
    // The diamond at its right end, inside the window too.
    const Rgb diamond{0x5a, 0xd1, 0xf0};
    int rightmost = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = menu.width * 3 / 4; x < menu.width; ++x)
            if (Near(At(menu, x, y), diamond, 30)) rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 0) << "no diamond in the top bar";
    EXPECT_LE(rightmost, menu.width - 6) << "the diamond touches the window's right edge";
}

}  // namespace

// The collection walked with the mouse: a tab, an item's buy button, its purchase screen's buy
// button; the bought character's shirt is then on the collection's figure and on the player in play.
TEST(WindowCollection, ABoughtCharacterIsWornInTheCollectionAndInPlay) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const WindowScript run("collection.script", "540x960");
    ASSERT_EQ(run.status, 0) << run.Report();
    EXPECT_NE(run.out.find("CollectionManager.currentCharacter = 1\n"), std::string::npos) << run.Report();
    EXPECT_NE(run.out.find("GameManager.currencyAmount = 900\n"), std::string::npos) << run.Report();

    const Rgb rookieShirt{0x3d, 0x7d, 0xd8}, pipShirt{0xf4, 0xa2, 0x61};
    const int torsoX = 135, torsoY = 270;  // the collection figure's chest
    EXPECT_TRUE(Near(At(run.Shot("before.png", 540, 960), torsoX, torsoY), rookieShirt, 30));
    EXPECT_TRUE(Near(At(run.Shot("worn.png", 540, 960), torsoX, torsoY), pipShirt, 30));
    // The purchase screen's buy button is green: the wallet covers the price.
    const Rgb buy = At(run.Shot("purchase.png", 540, 960), 200, 700);
    EXPECT_GT(buy.g, buy.r + 60) << "the buy button is not tinted affordable";
    // In play, the player's half of the floor shows the new shirt and no longer the old one.
    const host::RgbaImage play = run.Shot("play.png", 540, 960);
    int pip = 0, rookie = 0;
    for (int y = 620; y < 900; ++y)
        for (int x = 0; x < 540; ++x) {
            pip += Near(At(play, x, y), pipShirt, 20);
            rookie += Near(At(play, x, y), rookieShirt, 20);
        }
    EXPECT_GT(pip, 200) << "no player in the bought shirt";
    EXPECT_LT(rookie, 20) << "the starter's shirt is still worn";
}

// A replay watched in the window plays to the score it was played to, faster than real time,
// and leaves the player's saved state alone.
TEST(WindowReplay, ARunPlaysBackInTheWindowToItsScore) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const std::vector<game::RunReplay> runs = testing_support::BotReplays({1, 1, true, nullptr});
    ASSERT_FALSE(runs.empty());
    testing_support::TempDir dir;
    std::ofstream(dir.Path() + "/run.txt") << game::ToBase64(game::EncodeReplay(runs[0])) << "\n";
    const double seconds = runs[0].frames / 60.0 + 3.0;  // of game time, which runs 8 times faster
    const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 640x1024x24' " +
                            TABLERALLY_BINARY + " --data-dir data --replay run.txt --replay-speed 8 --window 540x960 --screenshot end.png --after " +
                            std::to_string(seconds) + " >out.txt 2>err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir.Path() + "/err.txt");
    EXPECT_EQ(Slurp(dir.Path() + "/out.txt"), "the run ended on " + std::to_string(runs[0].score) + "\n") << Slurp(dir.Path() + "/err.txt");
    // A file that is no replay is refused with the reason.
    std::ofstream(dir.Path() + "/bad.txt") << "hello";
    const std::string bad = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy xvfb-run -a " + TABLERALLY_BINARY +
                            " --data-dir data --replay bad.txt >out2.txt 2>err2.txt";
    EXPECT_NE(std::system(bad.c_str()), 0);
    EXPECT_NE(Slurp(dir.Path() + "/err2.txt").find("not a replay"), std::string::npos) << Slurp(dir.Path() + "/err2.txt");
}

// A size that wraps round, or a window larger than the screen (1400 x 1024 here), is refused
// before any window opens, as a bad option is.
TEST(WindowOptions, ASizeThatOverflowsOrExceedsTheScreenIsRefused) {
    if (const std::string why = WhyNoWindow(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* size;
        const char* message;
    };
    const Case cases[] = {
        {"4294967836x960", "--window is WIDTHxHEIGHT, at least 120x200"},
        {"540x4294968256", "--window is WIDTHxHEIGHT, at least 120x200"},
        {"540x-960", "--window is WIDTHxHEIGHT, at least 120x200"},
        {"540x960junk", "--window is WIDTHxHEIGHT, at least 120x200"},
        {"16384x16384", "--window 16384x16384 is larger than the screen (1400x1024)"},
        {"1401x900", "--window 1401x900 is larger than the screen (1400x1024)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        WindowScript run("quit.script", c.size);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << run.Report();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.Report();
    }
}
