// The window's first size on a laptop's screen, and the size and full screen it keeps in the data
// dir between runs, under a virtual display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "WindowSupport.h"
#include "host/Png.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using testing_support::WhyNoWindow;

// One run on a 1366 x 768 screen: a shot, F11 when asked, a second shot. The sizes of the two.
struct Played {
    int status = -1;
    int firstW = 0, firstH = 0, secondW = 0, secondH = 0;
    std::string err;
};
Played Play(const TempDir& dir, bool f11, const std::string& options = "") {
    WriteBytes(dir.File("s.script"), std::string("store TutorialCompleted int 1\nstore VerNum int 3\nlaunch\nwait 0.2\n"
                                                 "screenshot first.png\n") +
                                         (f11 ? "key f11\nwait 0.2\n" : "") + "screenshot second.png\nquit\n");
    std::filesystem::remove(dir.File("first.png"));
    std::filesystem::remove(dir.File("second.png"));
    const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 1366x768x24' " +
                            TABLERALLY_BINARY + " --data-dir data --script s.script --fast " + options + " >out.txt 2>err.txt";
    Played run;
    run.status = std::system(cmd.c_str());
    run.err = ReadBytes(dir.File("err.txt"));
    host::RgbaImage shot;
    std::string error;
    if (host::ReadPng(dir.File("first.png"), shot, error)) { run.firstW = shot.width; run.firstH = shot.height; }
    if (host::ReadPng(dir.File("second.png"), shot, error)) { run.secondW = shot.width; run.secondH = shot.height; }
    return run;
}

TEST(WindowSize, TheFirstWindowFitsALaptopScreenAndFullScreenIsKeptAcrossRuns) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    // 540 x 960 would not fit 768 rows: the phone's shape, under a title bar's room.
    Played run = Play(dir, true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.firstW, 405);
    EXPECT_EQ(run.firstH, 720);
    EXPECT_EQ(run.secondW, 1366) << "F11 did not fill the screen";
    EXPECT_EQ(run.secondH, 768);
    EXPECT_EQ(ReadBytes(dir.File("data/window")), "405x720 fullscreen\n");
    // The next run starts full screen; F11 gives back the window of before.
    run = Play(dir, true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.firstW, 1366);
    EXPECT_EQ(run.firstH, 768);
    EXPECT_EQ(run.secondW, 405);
    EXPECT_EQ(run.secondH, 720);
    EXPECT_EQ(ReadBytes(dir.File("data/window")), "405x720 windowed\n");
}

TEST(WindowSize, ARememberedSizeIsUsedShrunkToTheScreenAndADamagedFileMeansTheFirstSize) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    struct Case { const char* file; int w, h; };
    const Case cases[] = {
        {"600x700 windowed\n", 600, 700},
        {"1000x2000 windowed\n", 360, 720},      // kept from a bigger screen
        {"600x700 windowed", 405, 720},          // cut short
        {"99999999999x1 fullscreen\n", 405, 720},
        {"\x7f" "ELF\x02\x01\x01\n", 405, 720},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::create_directory(dir.File("data"));
        WriteBytes(dir.File("data/window"), c.file);
        const Played run = Play(dir, false);
        ASSERT_EQ(run.status, 0) << c.file << run.err;
        EXPECT_EQ(run.firstW, c.w) << c.file;
        EXPECT_EQ(run.firstH, c.h) << c.file;
        // What the run ended with replaces what it could not read.
        EXPECT_EQ(ReadBytes(dir.File("data/window")), std::to_string(c.w) + "x" + std::to_string(c.h) + " windowed\n") << c.file;
    }
}

TEST(WindowSize, AnExplicitWindowSizeWinsAndIsNotRemembered) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    std::filesystem::create_directory(dir.File("data"));
    WriteBytes(dir.File("data/window"), "600x700 fullscreen\n");
    const Played run = Play(dir, false, "--window 300x500");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.firstW, 300);
    EXPECT_EQ(run.firstH, 500);
    EXPECT_EQ(ReadBytes(dir.File("data/window")), "600x700 fullscreen\n");
}

}  // namespace

namespace {

TEST(WindowSize, ABigWindowIsDrawnAtMost1080x1920AndClicksLandWhereTheyShow) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 1400x2400x24' " +
                            TABLERALLY_BINARY + " --data-dir data --script " + TABLERALLY_SOURCE_DIR +
                            "/tests/window/big.script --window 1200x2200 --fast >out.txt 2>err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes(dir.File("err.txt"));
    // The play control, low in the middle of the window, started a run.
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), "GameManager.gameOn = true\n");
    host::RgbaImage shot;
    std::string error;
    ASSERT_TRUE(host::ReadPng(dir.File("big.png"), shot, error)) << error;
    // 1200 x 2200 at 1920 / 2200 of its size.
    EXPECT_EQ(shot.width, 1047);
    EXPECT_EQ(shot.height, 1920);
    // The shot is the phone's picture at that size: the green play control low in the middle.
    const uint32_t play = shot.Pixel(330, 1700);
    EXPECT_GT((play >> 16) & 0xff, (play >> 24) + 60) << "no green play control where it should be";
}

}  // namespace
