#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/Text.h"

namespace web {

// Text from the glyph atlas baked at build time (tools/atlas): strings are set glyph by glyph at
// the baked size and scaled to the size asked for, then kept while they are drawn.
class AtlasText final : public desktop::TextSource {
public:
    // False with the reason for bytes that are not an atlas.
    bool Load(const uint8_t* bytes, size_t size, std::string& error);
    const Entry* Get(const std::string& text, int pixelSize, bool bold) override;
    // The size Get's picture has: the baked line's width and height, scaled.
    desktop::Vec2 Measure(const std::string& text, int pixelSize, bool bold) override;
    void EndFrame() override;
    // Characters asked for that the atlas lacks (drawn as U+FFFD), each reported once.
    const std::set<uint32_t>& Missing() const { return missing_; }

private:
    struct Glyph {
        int width = 0, height = 0, advance = 0;
        std::vector<uint8_t> coverage;
    };
    using Key = std::tuple<std::string, int, bool>;

    const Glyph* Find(uint32_t cp, bool bold);
    desktop::Picture Set(const std::string& text, bool bold);
    // The baked line's width and height (pixels at the baked size) and its glyphs with their pens.
    struct Line {
        int width = 0, height = 0;
        std::vector<std::pair<const Glyph*, int>> placed;
    };
    Line Place(const std::string& text, bool bold);
    int Scaled(int baked, int pixelSize) const;

    int bakeSize_ = 0, lineHeight_ = 0;
    std::map<std::pair<uint32_t, bool>, Glyph> glyphs_;
    std::map<Key, Entry> entries_;
    std::set<uint32_t> missing_;
    uint64_t frame_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace web
