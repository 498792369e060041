/*
 * Loads a binary atlas of glyph coverage and makes pictures of whole strings from it. Get looks in
 * a cache keyed by text, size and weight; on a miss the text is cut to a length limit, decoded
 * from UTF-8, placed along a pen, merged into one picture at the baked size, then resampled across
 * and down. Measure goes through the same placing without making a picture. Load has to succeed
 * first, and EndFrame drives the frame count by which unused pictures are dropped.
 */
#include "AtlasText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace web {

namespace {

// Reads little-endian values from a byte range. A read past the end returns 0, leaves the position
// alone and clears ok, which no later read sets again, so a caller may check once after several
// reads.
struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    uint32_t U32() {
        if (end - at < 4) { ok = false; return 0; }
        const uint32_t v = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
        at += 4;
        return v;
    }
    int I16() {
        if (end - at < 2) { ok = false; return 0; }
        // The cast to int16_t brings back the sign: bytes FF FF give -1, not 65535.
        const auto v = static_cast<int16_t>(uint16_t(at[0]) | uint16_t(at[1]) << 8);
        at += 2;
        return v;
    }
    uint8_t U8() {
        if (end - at < 1) { ok = false; return 0; }
        return *at++;
    }
};

std::vector<uint32_t> Decode(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A bad lead byte or a sequence running past the end becomes U+FFFD, and decoding resumes
        // at the very next byte.
        if (n == 0 || i + static_cast<size_t>(n) > text.size()) { out.push_back(0xfffd); ++i; continue; }
        // The mask strips the length bits, 0x1f for two bytes. C3 A9 gives 3, then 3 << 6 | 0x29 =
        // 0xE9.
        uint32_t cp = n == 1 ? b : b & (0x7f >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Area-averaged resampling of one axis: each output cell is the mean of the source it covers.
// The cells and their weights are the same for every row (or column), so they are worked out once.
struct Axis {
    struct Cell {
        int first = 0, count = 0;
    };
    float ratio = 1.0f;
    std::vector<Cell> cells;
    std::vector<float> weights;  // each cell's, one after another
};

// Splits n source pixels among m cells, each weight being the length of the overlap. For n = 3, m
// = 2 the ratio is 1.5 and the weights are 1, 0.5 and 0.5, 1: both cells share the middle pixel.
// Enlarging works too, as a cell then covers part of a pixel.
Axis AxisOf(int n, int m) {
    Axis axis;
    axis.ratio = static_cast<float>(n) / static_cast<float>(m);
    axis.cells.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const float from = static_cast<float>(i) * axis.ratio, to = from + axis.ratio;
        Axis::Cell& cell = axis.cells[static_cast<size_t>(i)];
        cell.first = static_cast<int>(from);
        // The test against n keeps rounding in `to` from reaching past the last source pixel.
        for (int k = cell.first; k < n && static_cast<float>(k) < to; ++k, ++cell.count)
            axis.weights.push_back(std::min(to, static_cast<float>(k + 1)) - std::max(from, static_cast<float>(k)));
    }
    return axis;
}

// The strides let one routine serve rows (1) and columns (the picture's width). The weight pointer
// runs on from cell to cell, so cells must be taken in order.
void Resample(const Axis& axis, const float* src, int stride, float* dst, int dstStride) {
    const float* weight = axis.weights.data();
    for (size_t i = 0; i < axis.cells.size(); ++i) {
        const float* from = src + static_cast<ptrdiff_t>(axis.cells[i].first) * stride;
        float sum = 0.0f;
        for (int k = 0; k < axis.cells[i].count; ++k) sum += *weight++ * from[static_cast<ptrdiff_t>(k) * stride];
        // A cell's weights add up to the ratio, so dividing by it makes the sum a mean.
        dst[static_cast<ptrdiff_t>(i) * dstStride] = sum / axis.ratio;
    }
}

}  // namespace

bool AtlasText::Load(const uint8_t* bytes, size_t size, std::string& error) {
    Reader r{bytes, bytes + size};
    if (size < 4 || std::string(reinterpret_cast<const char*>(bytes), 4) != "TRGA") { error = "not a glyph atlas"; return false; }
    r.at += 4;
    if (r.U32() != 1) { error = "a glyph atlas of another version"; return false; }
    bakeSize_ = static_cast<int>(r.U32());
    lineHeight_ = static_cast<int>(r.U32());
    const uint32_t count = r.U32();
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        const uint32_t cp = r.U32();
        const bool bold = r.U8() != 0;
        Glyph g;
        g.width = r.I16();
        g.height = r.I16();
        g.advance = r.I16();
        // Negative sizes count as 0 here, since cast to size_t they would turn huge; the next line
        // then refuses them.
        const size_t n = static_cast<size_t>(std::max(g.width, 0)) * static_cast<size_t>(std::max(g.height, 0));
        if (g.width < 0 || g.height < 0 || static_cast<size_t>(r.end - r.at) < n) { r.ok = false; break; }
        g.coverage.assign(r.at, r.at + n);
        r.at += n;
        glyphs_[{cp, bold}] = std::move(g);
    }
    if (!r.ok || bakeSize_ <= 0 || lineHeight_ <= 0) { error = "the glyph atlas is cut short"; return false; }
    return true;
}

// Falls back to U+FFFD in the same weight, and to null when the atlas lacks that as well.
const AtlasText::Glyph* AtlasText::Find(uint32_t cp, bool bold) {
    auto it = glyphs_.find({cp, bold});
    if (it != glyphs_.end()) return &it->second;
    if (missing_.insert(cp).second) std::fprintf(stderr, "tablerally: the glyph atlas has no U+%04X\n", cp);
    it = glyphs_.find({0xfffd, bold});
    return it == glyphs_.end() ? nullptr : &it->second;
}

// No text of the game comes near this; a longer one is set only as far (at a character).
static constexpr size_t kMaxSetBytes = 512;

// Steps back while the first byte dropped is a continuation byte: 511 ASCII bytes and a two-byte
// character keep 511.
static std::string Cut(const std::string& whole) {
    size_t keep = std::min(whole.size(), kMaxSetBytes);
    while (keep < whole.size() && keep > 0 && (static_cast<unsigned char>(whole[keep]) & 0xC0) == 0x80) --keep;
    return whole.substr(0, keep);
}

AtlasText::Line AtlasText::Place(const std::string& whole, bool bold) {
    const std::string text = Cut(whole);
    Line line;
    line.height = lineHeight_;
    int pen = 0;
    for (uint32_t cp : Decode(text)) {
        const Glyph* g = Find(cp, bold);
        if (!g) continue;
        line.placed.push_back({g, pen});
        // A glyph's ink may reach beyond its advance, so the width follows the ink here and the
        // final pen after the loop, which counts a trailing space.
        line.width = std::max(line.width, pen + g->width);
        line.height = std::max(line.height, g->height);
        pen += g->advance;
    }
    line.width = std::max(line.width, pen);
    return line;
}

int AtlasText::Scaled(int baked, int pixelSize) const {
    const float scale = static_cast<float>(pixelSize) / static_cast<float>(bakeSize_);
    // At least 1, so a small size never scales a line away to nothing.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(baked) * scale)));
}

desktop::Vec2 AtlasText::Measure(const std::string& text, int pixelSize, bool bold) {
    if (bakeSize_ <= 0) return {0.0f, 0.0f};
    pixelSize = std::clamp(pixelSize, 2, 400);
    const Line line = Place(text, bold);
    return {text.empty() ? 0.0f : static_cast<float>(Scaled(line.width, pixelSize)),
            static_cast<float>(Scaled(lineHeight_, pixelSize))};
}

desktop::Picture AtlasText::Set(const std::string& text, bool bold) {
    const Line line = Place(text, bold);
    const int width = line.width, height = line.height;
    const auto& placed = line.placed;
    desktop::Picture p;
    p.width = width;
    p.height = height;
    p.coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (const auto& [g, x0] : placed)
        for (int y = 0; y < g->height; ++y)
            for (int x = 0; x < g->width; ++x) {
                uint8_t& dst = p.coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0 + x)];
                // Where neighbouring glyphs overlap the stronger coverage wins; adding could
                // overflow the byte.
                dst = std::max(dst, g->coverage[static_cast<size_t>(y) * static_cast<size_t>(g->width) + static_cast<size_t>(x)]);
            }
    return p;
}

// The pointer goes into entries_, whose nodes stay put as others are added; it holds until
// EndFrame erases that entry.
const AtlasText::Entry* AtlasText::Get(const std::string& text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize < 2 || bakeSize_ <= 0) return nullptr;
    pixelSize = std::min(pixelSize, 400);
    // The key holds the cut text, so long strings that differ only past the limit share one
    // picture.
    const Key key{Cut(text), pixelSize, bold};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        const desktop::Picture baked = Set(text, bold);
        if (baked.width <= 0 || baked.height <= 0) return nullptr;
        const int w = Scaled(baked.width, pixelSize), h = Scaled(baked.height, pixelSize);
        // Across, then down.
        std::vector<float> src(baked.coverage.begin(), baked.coverage.end());
        // Already w wide but still the baked height; the second pass shrinks or stretches the
        // columns.
        std::vector<float> across(static_cast<size_t>(w) * static_cast<size_t>(baked.height));
        const Axis row = AxisOf(baked.width, w), column = AxisOf(baked.height, h);
        for (int y = 0; y < baked.height; ++y)
            Resample(row, src.data() + static_cast<size_t>(y) * static_cast<size_t>(baked.width), 1,
                     across.data() + static_cast<size_t>(y) * static_cast<size_t>(w), 1);
        std::vector<float> down(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int x = 0; x < w; ++x) Resample(column, across.data() + x, w, down.data() + x, w);
        Entry e;
        e.picture.width = w;
        e.picture.height = h;
        e.picture.coverage.resize(down.size());
        for (size_t i = 0; i < down.size(); ++i)
            e.picture.coverage[i] = static_cast<uint8_t>(std::clamp(std::lround(down[i]), 0L, 255L));
        e.width = w;
        e.height = h;
        // Ids are not reused: a picture dropped and made again gets a new one.
        e.id = nextId_++;
        it = entries_.emplace(key, std::move(e)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void AtlasText::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Sweeps come every 60 frames, so a picture last used in frame 10 survives the one at 120
        // (110 frames) and goes at 180.
        if (frame_ - it->second.lastUsed > 120) it = entries_.erase(it);
        else ++it;
    }
}

}  // namespace web
