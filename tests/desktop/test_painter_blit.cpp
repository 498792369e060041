// A tinted picture blended four pixels at a time must give the bytes of blending it one pixel at
// a time: every coverage, tints from faint to opaque, widths that leave a tail, pictures scaled up
// and down, and pixels it does not cover left as they were (their fourth byte too).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/Painter.h"

namespace {

using desktop::Painter;
using host::Color;

constexpr int kW = 61, kH = 23;

// A frame of varied pixels, some with a fourth byte other than 0xff.
std::vector<uint32_t> Backdrop() {
    std::vector<uint32_t> frame(kW * kH);
    uint32_t v = 0x12345678u;
    for (uint32_t& p : frame) {
        v = v * 1664525u + 1013904223u;
        p = v;
    }
    return frame;
}

TEST(PainterBlit, FourPixelsAtATimeGiveTheBytesOfOneAtATime) {
    desktop::Picture picture;
    picture.width = 37;
    picture.height = 9;
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.coverage.push_back(static_cast<uint8_t>(i % 5 == 0 ? 0 : (i * 37) % 256));  // runs of bare pixels too
    struct Case {
        float x0, y0, x1, y1;
        Color tint;
    };
    const Case cases[] = {
        {2.0f, 1.0f, 39.0f, 10.0f, Color::Rgb(0xffffff)},           // as the picture is
        {0.4f, 0.0f, 61.0f, 23.0f, Color::Rgb(0xe9c46a, 0.35f)},    // scaled up, a tail of one
        {5.0f, 3.0f, 18.0f, 8.0f, Color::Rgb(0x0b1d2a, 0.02f)},     // scaled down, faint
        {-6.5f, -2.0f, 30.0f, 12.0f, Color::Rgb(0x2e8b57, 0.8f)},   // cut by the frame's edge
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> whole = Backdrop(), single = Backdrop();
        Painter p;
        p.Bind(whole.data(), kW, kH, kW);
        p.Blit(&picture, c.x0, c.y0, c.x1, c.y1, c.tint);
        // One column at a time: rows of a single pixel.
        Painter q;
        q.Bind(single.data(), kW, kH, kW);
        for (int x = 0; x < kW; ++x) {
            q.SetClip(x, 0, 1, kH);
            q.Blit(&picture, c.x0, c.y0, c.x1, c.y1, c.tint);
        }
        EXPECT_EQ(whole, single) << "blit at " << c.x0 << "," << c.y0;
        EXPECT_NE(whole, Backdrop()) << "blit at " << c.x0 << "," << c.y0;  // it did draw
    }
}

}  // namespace
