// The window without a mouse, under a virtual display: the keys walk a highlight through the
// controls of the topmost screen and press them; a pad (one made up inside SDL) does the same
// with its d-pad and buttons, and plays with its sticks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WindowSupport.h"
#include "host/Png.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

using testing_support::WhyNoWindow;

struct Played {
    TempDir dir;
    int status = -1;
    std::string out, err;
    explicit Played(const std::string& script) {
        const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 640x1024x24' " +
                                TABLERALLY_BINARY + " --data-dir data --script " + TABLERALLY_SOURCE_DIR + "/tests/window/" +
                                script + " --window 540x960 --fast >out.txt 2>err.txt";
        status = std::system(cmd.c_str());
        out = ReadBytes(dir.File("out.txt"));
        err = ReadBytes(dir.File("err.txt"));
    }
    std::string Report() const { return "stdout:\n" + out + "\nstderr:\n" + err; }
};

// Near-white pixels in a box: the ring is white, the menu there is not.
int WhitePixels(const host::RgbaImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = img.Pixel(x, y);
            n += (p >> 24) > 235 && ((p >> 16) & 0xff) > 235 && ((p >> 8) & 0xff) > 235;
        }
    return n;
}

TEST(WindowKeys, TabAndTheArrowsWalkTheControlsAndEnterAndSpacePressThem) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const Played run("keys.script");
    ASSERT_EQ(run.status, 0) << run.Report();
    // Nothing is highlighted until a key walks; the settings screen's first control takes the
    // highlight once it covers the menu.
    EXPECT_EQ(run.out,
              "highlighted = none\n"
              "highlighted = MenuScreenTopBarLivesButton\n"
              "highlighted = SettingsButton\n"
              "SettingsManager.settingsScreen.active = true\n"
              "highlighted = AudioSwitch\n"
              "SettingsManager.settingsScreen.active = false\n")
        << run.Report();
    // Space pressed the sound switch: the store keeps it off.
    const std::string prefs = "cd '" + run.dir.Path() + "' && printf 'prefs\\n' | " + TABLERALLY_BINARY +
                              " --headless --data-dir data --script - >prefs.txt";
    ASSERT_EQ(std::system(prefs.c_str()), 0);
    EXPECT_NE(ReadBytes(run.dir.File("prefs.txt")).find("\"AudioOn\": 0"), std::string::npos) << ReadBytes(run.dir.File("prefs.txt"));
    // The ring is drawn around SETTINGS (left, halfway down) and nowhere else.
    host::RgbaImage plain, ring;
    std::string error;
    ASSERT_TRUE(host::ReadPng(run.dir.File("plain.png"), plain, error)) << error;
    ASSERT_TRUE(host::ReadPng(run.dir.File("ring.png"), ring, error)) << error;
    EXPECT_GT(WhitePixels(ring, 0, 430, 200, 560) - WhitePixels(plain, 0, 430, 200, 560), 300) << "no ring around SETTINGS";
    EXPECT_LT(std::abs(WhitePixels(ring, 300, 430, 540, 560) - WhitePixels(plain, 300, 430, 540, 560)), 20) << "a ring around NEWS";
}

// The x of each `GameManager.playerTarget = [x, y]` line.
std::vector<float> TargetsX(const std::string& out) {
    std::vector<float> xs;
    const std::string key = "GameManager.playerTarget = [";
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) xs.push_back(std::stof(out.substr(at + key.size())));
    return xs;
}

TEST(WindowPad, TheDpadWalksAPressesBGoesBackAndTheSticksWalkAndServe) {
    const std::string why = WhyNoWindow();
    if (!why.empty()) GTEST_SKIP() << why;
    const Played run("pad.script");
    ASSERT_EQ(run.status, 0) << run.Report();
    EXPECT_NE(run.out.find("highlighted = SettingsButton\n"
                           "SettingsManager.settingsScreen.active = true\n"
                           "SettingsManager.settingsScreen.active = false\n"),
              std::string::npos)
        << run.Report();
    const std::vector<float> xs = TargetsX(run.out);
    ASSERT_EQ(xs.size(), 3u) << run.Report();
    EXPECT_GT(xs[1], xs[0] + 1.5f) << "the stick to the right did not walk right";
    // Let go, the figure stops between where it was and where it was going.
    EXPECT_GT(xs[2], xs[0]) << run.Report();
    EXPECT_LT(xs[2], xs[1]) << run.Report();
    EXPECT_NE(run.out.find("GameManager.dashing = false\n"), std::string::npos) << "walking taps made a double tap";
    EXPECT_NE(run.out.find("GameManager.gameOpeningInProgress = true\n"), std::string::npos) << run.Report();
    EXPECT_NE(run.out.find("GameManager.gameOpeningInProgress = false\n"), std::string::npos) << "the flick did not serve";
}

}  // namespace
