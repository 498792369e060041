// The menu's screens in a real window under a virtual display: the back key walks out of the
// settings and asks to quit, and the quit control ends the program by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TempDir.h"
#include "host/Png.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(WindowMenus, TheQuitControlClosesTheWindowAndTheSwitchIsKept) {
    if (!Succeeds(std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window")) GTEST_SKIP() << "this build has no window";
    if (!Succeeds("command -v xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (tools/setup installs it)";
    TempDir dir;
    // A window that did not close would play on until the timeout ends it (status 124).
    const std::string window = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 640x1024x24' " +
                               TABLERALLY_BINARY + " --data-dir data --script " + TABLERALLY_SOURCE_DIR +
                               "/tests/window/quit.script --window 540x960 --fast >out.txt 2>err.txt";
    const int status = std::system(window.c_str());
    ASSERT_EQ(status, 0) << ReadBytes(dir.File("out.txt")) << ReadBytes(dir.File("err.txt"));
    EXPECT_EQ(ReadBytes(dir.File("out.txt")),
              "SettingsManager.settingsScreen.active = false\nGameManager.quitScreen.active = true\n");

    // The quit screen's panel and its two controls are on the picture.
    host::RgbaImage quit;
    std::string error;
    ASSERT_TRUE(host::ReadPng(dir.File("quit.png"), quit, error)) << error;
    const uint32_t confirm = quit.Pixel(170, 585), cancel = quit.Pixel(370, 585);
    EXPECT_GT(confirm >> 24, ((confirm >> 16) & 0xff) + 60) << "no red quit control";
    EXPECT_GT((cancel >> 16) & 0xff, (cancel >> 24) + 60) << "no green stay control";

    const std::string prefs = "cd '" + dir.Path() + "' && printf 'prefs\\n' | " + TABLERALLY_BINARY +
                              " --headless --data-dir data --script - >prefs.txt";
    ASSERT_EQ(std::system(prefs.c_str()), 0);
    EXPECT_NE(ReadBytes(dir.File("prefs.txt")).find("\"AudioOn\": 0"), std::string::npos) << ReadBytes(dir.File("prefs.txt"));
}

}  // namespace
