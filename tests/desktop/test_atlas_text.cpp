// The browser's text from a glyph atlas: what it measures is what it draws, a character it lacks
// is drawn as U+FFFD and named once, a huge text is set only by its start, and a damaged atlas
// is refused rather than read past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AtlasText.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) { for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k))); }
void PutI16(std::vector<uint8_t>& out, int v) { out.push_back(static_cast<uint8_t>(v & 0xff)); out.push_back(static_cast<uint8_t>((v >> 8) & 0xff)); }

// An atlas baked at 10 px, line height 12: 'm' (8 wide, advance 8) and U+FFFD (6, advance 6), regular only.
std::vector<uint8_t> TinyAtlas() {
    std::vector<uint8_t> a = {'T', 'R', 'G', 'A'};
    PutU32(a, 1);
    PutU32(a, 10);
    PutU32(a, 12);
    PutU32(a, 2);
    for (const auto& [cp, width] : std::vector<std::pair<uint32_t, int>>{{'m', 8}, {0xfffd, 6}}) {
        PutU32(a, cp);
        a.push_back(0);
        PutI16(a, width);
        PutI16(a, 12);
        PutI16(a, width);
        a.insert(a.end(), static_cast<size_t>(width) * 12, 200);
    }
    return a;
}

TEST(AtlasText, MeasuresWhatItDrawsAndScalesFromTheBakedSize) {
    web::AtlasText text;
    std::string error;
    const std::vector<uint8_t> atlas = TinyAtlas();
    ASSERT_TRUE(text.Load(atlas.data(), atlas.size(), error)) << error;
    for (const auto& [line, px] : std::vector<std::pair<std::string, int>>{{"m", 10}, {"mmm", 20}, {"mm", 5}, {"m\xC3\xA9m", 30}}) {
        const web::AtlasText::Entry* e = text.Get(line, px, false);
        ASSERT_NE(e, nullptr) << line;
        const desktop::Vec2 size = text.Measure(line, px, false);
        EXPECT_EQ(size.x, static_cast<float>(e->width)) << line << " at " << px;
        EXPECT_EQ(size.y, static_cast<float>(e->height)) << line << " at " << px;
        EXPECT_EQ(e->picture.coverage.size(), static_cast<size_t>(e->width) * static_cast<size_t>(e->height));
    }
    EXPECT_EQ(text.Measure("mmm", 20, false).x, 48.0f);  // 3 x 8 at 10 px, doubled
    EXPECT_EQ(text.Missing(), std::set<uint32_t>{0xe9});  // the é, drawn as U+FFFD
}

TEST(AtlasText, AHugeTextIsSetOnlyByItsStart) {
    web::AtlasText text;
    std::string error;
    const std::vector<uint8_t> atlas = TinyAtlas();
    ASSERT_TRUE(text.Load(atlas.data(), atlas.size(), error)) << error;
    const web::AtlasText::Entry* e = text.Get(std::string(3 << 20, 'm'), 10, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 512 * 8);
    EXPECT_EQ(text.Measure(std::string(3 << 20, 'm'), 10, false).x, 512.0f * 8);
}

TEST(AtlasText, ADamagedAtlasIsRefused) {
    const std::vector<uint8_t> good = TinyAtlas();
    std::vector<std::vector<uint8_t>> cases = {{}, {'T', 'R', 'G'}, {'P', 'N', 'G', ' ', 1, 0, 0, 0}};
    cases.emplace_back(good.begin(), good.end() - 1);  // the last glyph cut short
    cases.emplace_back(good.begin(), good.begin() + 20);  // the header only, glyphs promised
    std::vector<uint8_t> version = good;
    version[4] = 2;
    cases.push_back(version);
    for (size_t i = 0; i < cases.size(); ++i) {
        web::AtlasText text;
        std::string error;
        EXPECT_FALSE(text.Load(cases[i].data(), cases[i].size(), error)) << "case " << i;
        EXPECT_FALSE(error.empty()) << "case " << i;
    }
}

}  // namespace
