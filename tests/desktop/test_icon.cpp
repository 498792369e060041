#include <gtest/gtest.h>

#include "desktop/Icon.h"

namespace {

uint8_t Alpha(const host::RgbaImage& image, int x, int y) { return image.Pixel(x, y) & 0xff; }

// The icon's corners lie outside its rounded square and must stay see-through on any launcher;
// inside, the drawing is opaque, and the colours come back unchanged from the two passes.
TEST(Icon, RoundedCornersAreClearAndTheFaceIsOpaqueAtEverySize) {
    for (int size : {16, 48, 256}) {
        const host::RgbaImage icon = desktop::DrawIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(size) * size * 4);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(Alpha(icon, x, y), 0) << size << "px corner " << x << "," << y;
        EXPECT_EQ(Alpha(icon, size / 2, size / 8), 255) << size;
        EXPECT_EQ(Alpha(icon, size / 8, size / 2), 255) << size;
    }
    // The frame's colour, where nothing else is drawn over it, is the game's background blue.
    const host::RgbaImage big = desktop::DrawIcon(256);
    EXPECT_EQ(big.Pixel(128, 14) >> 8, 0x1d5c7au);
}

// Along the rounded edge the coverage is partial: anti-aliased, not a jagged cut-out.
TEST(Icon, TheEdgeIsAntiAliased) {
    const host::RgbaImage icon = desktop::DrawIcon(128);
    int partial = 0;
    for (int x = 0; x < 128; ++x) {
        const uint8_t a = Alpha(icon, x, 6);
        partial += a > 0 && a < 255;
    }
    EXPECT_GT(partial, 0);
}

}  // namespace
