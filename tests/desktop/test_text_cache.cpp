// Text on the window is shaped by the frame that shows it: however long a text is (a name of
// megabytes from a shared board), only its first few hundred bytes are shaped.
#include <gtest/gtest.h>

#include <string>

#include "desktop/Painter.h"
#include "desktop/TtfText.h"

TEST(TextCache, AHugeTextIsShapedOnlyByItsStart) {
    desktop::TextCache cache;
    std::string error;
    if (!cache.Init(error)) GTEST_SKIP() << error;
    // A two-byte character across the cut goes whole or not at all.
    const std::string start(511, 'm');
    const desktop::TextCache::Entry* whole = cache.Get(start + "\xC3\xA9" + std::string(3 << 20, 'm'), 24, false);
    ASSERT_NE(whole, nullptr);
    const desktop::TextCache::Entry* cut = cache.Get(start, 24, false);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(whole, cut) << "the long text was shaped whole";
    EXPECT_EQ(cache.Rasterised(), 1);
}
