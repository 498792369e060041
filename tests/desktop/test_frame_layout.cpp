// Where the game's frame goes in windows of every kind: high-density screens (more pixels than
// window points), 4K full screen, and the points of the mouse mapped back into the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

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

// Without a GPU the frame is drawn in the window's own memory: what the window shows, row by row,
// is the screenshot, the bars beside the game area included, and they stay there frame after frame.
TEST(Presenter, WithoutAGpuTheWindowShowsTheFrameBetweenItsBars) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        desktop::Presenter presenter;
        std::string error;
        ASSERT_TRUE(presenter.Open(window, false, error)) << error;
        if (presenter.Describe() != "window surface") GTEST_SKIP() << "shown by " << presenter.Describe();
        const desktop::FrameLayout& l = presenter.Layout();
        ASSERT_GT(l.area.x, 0);  // bars at both sides
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        std::vector<uint8_t> shot(static_cast<size_t>(presenter.ShotWidth()) * 4);
        auto shows = [&](int frame) {
            for (int y = 0; y < presenter.ShotHeight(); ++y) {
                presenter.ShotRow(y, shot.data());
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
                for (int x = 0; x < presenter.ShotWidth(); ++x) {
                    const uint32_t p = row[x];
                    const uint8_t* s = shot.data() + x * 4;
                    if (((p >> 16) & 0xff) != s[0] || ((p >> 8) & 0xff) != s[1] || (p & 0xff) != s[2])
                        return ::testing::AssertionFailure() << "frame " << frame << ": pixel " << x << "," << y;
                }
            }
            return ::testing::AssertionSuccess();
        };
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_FALSE(presenter.TakeFrameLost() && frame > 0) << "frame " << frame;
            uint32_t* pixels = presenter.Pixels();
            for (int y = 0; y < presenter.Height(); ++y)
                for (int x = 0; x < presenter.Width(); ++x)
                    pixels[y * presenter.Pitch() + x] = 0xff000000u | static_cast<uint32_t>((x * 3 + frame * 40) & 0xff) << 16 |
                                                        static_cast<uint32_t>(y & 0xff) << 8 | 0x40u;
            desktop::Painter::Changes changed;
            changed.whole = frame == 0;
            if (frame > 0) changed.rects.push_back({0, 0, presenter.Width(), presenter.Height()});
            presenter.Present(changed);
            EXPECT_TRUE(shows(frame));
        }
        // The bars' colour over everything: what was drawn there is gone.
        presenter.Blank();
        EXPECT_TRUE(presenter.TakeFrameLost());
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
