// The menu's screens in a real window under a virtual display: Esc walks out of the settings and
// asks to quit, the quit control ends the program by itself, and the speakers follow the switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "host/Png.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

// True only when the shell reports exit status 0. For a pipeline that is the status of its last
// command, which is also the only one the appended redirect silences.
bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(WindowMenus, TheQuitControlClosesTheWindowAndTheSwitchIsKept) {
    // The bare -- ends grep's own options, so --window is taken as the text to look for.
    if (!Succeeds(std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window")) GTEST_SKIP() << "this build has no window";
    if (!Succeeds("command -v xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (tools/setup installs it)";
    TempDir dir;
    // A window that did not close would play on until the timeout ends it (status 124).
    const std::string window = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 640x1024x24' " +
                               TABLERALLY_BINARY + " --data-dir data --script " + TABLERALLY_SOURCE_DIR +
                               "/tests/window/quit.script --window 540x960 --fast >out.txt 2>err.txt";
    // std::system gives a wait status, not the plain exit code: on Linux the timeout's 124 arrives
    // as 124 * 256 = 31744. Zero still means a normal exit with code 0.
    const int status = std::system(window.c_str());
    ASSERT_EQ(status, 0) << ReadBytes(dir.File("out.txt")) << ReadBytes(dir.File("err.txt"));
    EXPECT_EQ(ReadBytes(dir.File("out.txt")),
              "SettingsManager.settingsScreen.active = false\nGameManager.quitScreen.active = true\n");

    // The quit screen's panel and its two controls are on the picture.
    host::RgbaImage quit;
    std::string error;
    ASSERT_TRUE(host::ReadPng(dir.File("quit.png"), quit, error)) << error;
    // Pixels hold red in the top byte and green in the next. The two points lie 100 pixels either
    // side of the middle of the 540 wide window. Each colour must lead the other by more than 60:
    // red 200 over green 100 passes, since 200 > 160.
    const uint32_t confirm = quit.Pixel(170, 585), cancel = quit.Pixel(370, 585);
    EXPECT_GT(confirm >> 24, ((confirm >> 16) & 0xff) + 60) << "no red quit control";
    EXPECT_GT((cancel >> 16) & 0xff, (cancel >> 24) + 60) << "no green stay control";

    // A second, headless process reads the same data dir, so the switch's value must have reached
    // the disk before the window's process ended.
    const std::string prefs = "cd '" + dir.Path() + "' && printf 'prefs\\n' | " + TABLERALLY_BINARY +
                              " --headless --data-dir data --script - >prefs.txt";
    ASSERT_EQ(std::system(prefs.c_str()), 0);
    EXPECT_NE(ReadBytes(dir.File("prefs.txt")).find("\"AudioOn\": 0"), std::string::npos) << ReadBytes(dir.File("prefs.txt"));
}

// The window's sound written to a file by SDL's disk driver: the loudest sample of a run.
struct Heard {
    // Tells a silent recording from none at all, since peak is 0 in both.
    bool recorded = false;
    float peak = 0.0f;
};
// The store lines run before launch and the actions after it, so each non-empty string must end
// with a newline to keep the script's commands apart.
Heard Listen(const TempDir& dir, const std::string& store, const std::string& actions) {
    testing_support::WriteBytes(dir.File("s.script"), "store TutorialCompleted int 1\nstore VerNum int 3\n" + store +
                                                           "launch\nwait 0.3\n" + actions + "wait 0.8\nquit\n");
    // The directory is shared between cases, so an earlier recording left here could be measured
    // as this run's sound.
    std::remove(dir.File("sound.raw").c_str());
    std::filesystem::remove_all(dir.File("data"));  // each case on a fresh store
    const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw timeout 60 "
                            "xvfb-run -a -s '-screen 0 640x1024x24' " + std::string(TABLERALLY_BINARY) +
                            " --data-dir data --script s.script --window 540x960 >/dev/null 2>&1";
    std::system(cmd.c_str());
    const std::string raw = ReadBytes(dir.File("sound.raw"));
    Heard heard;
    heard.recorded = raw.size() > 4096;
    // The bytes are read as native floats, and an incomplete last one is dropped: of 10 bytes, the
    // samples at 0 and 4 are read, and 8 + 4 > 10 ends the loop.
    for (size_t k = 0; k + sizeof(float) <= raw.size(); k += sizeof(float)) {
        float sample;
        // Copied out because a char buffer may not be read through a float pointer.
        std::memcpy(&sample, raw.data() + k, sizeof sample);
        heard.peak = std::max(heard.peak, std::fabs(sample));
    }
    return heard;
}

// The cases build on each other: silence with the music off shows that the sound in the third case
// comes from the click, and the fourth repeats that click with AudioOn at 0.
TEST(WindowMenus, TheSpeakersPlayTheMusicAndTheClicksTheSwitchesAllow) {
    if (!Succeeds(std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window")) GTEST_SKIP() << "this build has no window";
    if (!Succeeds("command -v xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (tools/setup installs it)";
    struct Case { const char* what; const char* store; const char* actions; bool audible; };
    const Case cases[] = {
        {"music from the first frame", "", "", true},
        {"music off, nothing else", "store MusicOn int 0\n", "", false},
        {"music off, a click", "store MusicOn int 0\n", "click SettingsButton\n", true},
        {"everything off, a click", "store MusicOn int 0\nstore AudioOn int 0\n", "click SettingsButton\n", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Heard heard = Listen(dir, c.store, c.actions);
        // The skip returns from the whole test, so the remaining cases do not run either.
        if (!heard.recorded) GTEST_SKIP() << "SDL's disk audio driver wrote nothing here";
        // Silence is exact: one nonzero sample fails a silent case, while an audible one must peak
        // above 0.02.
        if (c.audible) EXPECT_GT(heard.peak, 0.02f) << c.what;
        else EXPECT_EQ(heard.peak, 0.0f) << c.what;
    }
}

}  // namespace
