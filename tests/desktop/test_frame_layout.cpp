// Where the game's frame goes in windows of every kind: high-density screens (more pixels than
// window points), 4K full screen, and the points of the mouse mapped back into the game.
#include <gtest/gtest.h>

#include "desktop/Presenter.h"

namespace {

TEST(FrameLayout, TheFrameIsDrawnAtTheScreensPixelsUpTo1080x1920AndTheMouseLandsWhereItShows) {
    struct Case {
        const char* what;
        int winW, winH, outW, outH;
        int areaX, areaW, areaH, drawW, drawH, shotW;
    };
    const Case cases[] = {
        {"a phone-shaped window", 540, 960, 540, 960, 0, 540, 960, 540, 960, 540},
        {"the same on a 2x screen", 540, 960, 1080, 1920, 0, 1080, 1920, 1080, 1920, 1080},
        {"wide, with bars", 1280, 720, 1280, 720, 437, 405, 720, 405, 720, 1280},
        {"4K full screen", 3840, 2160, 3840, 2160, 1312, 1215, 2160, 1080, 1920, 3413},
        {"4K full screen at 2x", 1920, 1080, 3840, 2160, 1312, 1215, 2160, 1080, 1920, 3413},
        {"4K upright", 2160, 3840, 2160, 3840, 0, 2160, 3840, 1080, 1920, 1080},
    };
    for (const Case& c : cases) {
        const desktop::FrameLayout l = desktop::LayOutFrame(c.winW, c.winH, c.outW, c.outH);
        EXPECT_EQ(l.area.x, c.areaX) << c.what;
        EXPECT_EQ(l.area.w, c.areaW) << c.what;
        EXPECT_EQ(l.area.h, c.areaH) << c.what;
        EXPECT_EQ(l.drawW, c.drawW) << c.what;
        EXPECT_EQ(l.drawH, c.drawH) << c.what;
        EXPECT_EQ(l.shotW, c.shotW) << c.what;
        EXPECT_LE(l.drawW * l.drawH, 1080 * 1920) << c.what;
        // The game area's corners and middle, in window points, come back as the drawing's pixels.
        const float ppx = static_cast<float>(c.winW) / static_cast<float>(c.outW);  // points per output pixel
        const float left = static_cast<float>(c.areaX) * ppx, width = static_cast<float>(c.areaW) * ppx;
        const float height = static_cast<float>(c.areaH) * ppx;
        const host::Vec2 middle = l.ToGame(left + width / 2, height / 2);
        EXPECT_NEAR(middle.x, c.drawW / 2.0f, 1.0f) << c.what;
        EXPECT_NEAR(middle.y, c.drawH / 2.0f, 1.0f) << c.what;
        const host::Vec2 topLeft = l.ToGame(left, 0), bottomRight = l.ToGame(left + width, height);
        EXPECT_NEAR(topLeft.x, 0.0f, 1.0f) << c.what;
        EXPECT_NEAR(topLeft.y, static_cast<float>(c.drawH), 1.0f) << c.what;
        EXPECT_NEAR(bottomRight.x, static_cast<float>(c.drawW), 1.0f) << c.what;
        EXPECT_NEAR(bottomRight.y, 0.0f, 1.0f) << c.what;
        EXPECT_TRUE(l.InGame(left + width / 2, height / 2)) << c.what;
        if (c.areaX > 0) {
            EXPECT_FALSE(l.InGame(left / 2, height / 2)) << c.what << ": the left bar";
            EXPECT_FALSE(l.InGame(left + width + left / 2, height / 2)) << c.what << ": the right bar";
        }
    }
}

}  // namespace
