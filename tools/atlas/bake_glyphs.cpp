// Bakes the glyph atlas the browser build draws its text from: every printable ASCII character
// and every other character the game's sources write, in DejaVu Sans regular and bold, rendered
// by SDL_ttf. Fails, naming it, when a character the game uses has no glyph in the font.
//   tablerally_bake_glyphs OUT.atlas SOURCE...
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "desktop/TtfText.h"

namespace {

constexpr int kBakeSize = 40;  // the font size the glyphs are rendered at; the page scales them

// The code points of a UTF-8 text (bytes that are not UTF-8 are skipped).
std::set<uint32_t> CodePoints(const std::string& text) {
    std::set<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > text.size()) { ++i; continue; }
        uint32_t cp = n == 1 ? b : b & (0x7f >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3f);
        out.insert(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The characters a line writes as universal character names (\u00b7, \U0001F3D3).
std::set<uint32_t> Escaped(const std::string& line) {
    std::set<uint32_t> out;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] != '\\' || (line[i + 1] != 'u' && line[i + 1] != 'U')) continue;
        const size_t digits = line[i + 1] == 'u' ? 4 : 8;
        if (i + 2 + digits > line.size()) continue;
        const std::string hex = line.substr(i + 2, digits);
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
        out.insert(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
    }
    return out;
}

// The characters outside ASCII the sources use outside comments.
std::set<uint32_t> UsedBeyondAscii(const std::vector<std::string>& files, bool& ok) {
    std::set<uint32_t> used;
    for (const std::string& path : files) {
        std::ifstream in(path);
        if (!in) { std::fprintf(stderr, "bake_glyphs: cannot read %s\n", path.c_str()); ok = false; continue; }
        std::string line;
        while (std::getline(in, line)) {
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, 2, "//") == 0) continue;
            for (uint32_t cp : CodePoints(line)) if (cp > 0x7e) used.insert(cp);
            for (uint32_t cp : Escaped(line)) if (cp > 0x7e) used.insert(cp);
        }
    }
    return used;
}

void PutU32(std::string& out, uint32_t v) { for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xff); }
void PutI16(std::string& out, int v) { const auto u = static_cast<uint16_t>(v); out += static_cast<char>(u & 0xff); out += static_cast<char>(u >> 8); }

// One glyph: code point, weight, width, height, advance, then its coverage row by row.
bool Bake(TTF_Font* font, uint32_t cp, bool bold, std::string& out) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* argb = glyph ? SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (glyph) SDL_FreeSurface(glyph);
    if (!argb) return false;
    PutU32(out, cp);
    out += static_cast<char>(bold ? 1 : 0);
    PutI16(out, argb->w);
    PutI16(out, argb->h);
    PutI16(out, advance);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) out += static_cast<char>((row[x] >> argb->format->Ashift) & 0xff);
    }
    SDL_FreeSurface(argb);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) { std::fprintf(stderr, "usage: tablerally_bake_glyphs OUT.atlas SOURCE...\n"); return 2; }
    bool ok = true;
    std::set<uint32_t> chars = UsedBeyondAscii(std::vector<std::string>(argv + 2, argv + argc), ok);
    for (uint32_t cp = 0x20; cp <= 0x7e; ++cp) chars.insert(cp);
    chars.insert(0xfffd);  // drawn for a character the atlas lacks
    if (TTF_Init() != 0) { std::fprintf(stderr, "bake_glyphs: %s\n", TTF_GetError()); return 1; }
    const std::string regular = desktop::FindFont("DejaVuSans.ttf"), boldFile = desktop::FindFont("DejaVuSans-Bold.ttf");
    // Closed on every way out, so that a sanitized build sees no leak.
    struct Fonts {
        TTF_Font* f[2];
        ~Fonts() {
            for (TTF_Font* font : f) if (font) TTF_CloseFont(font);
            TTF_Quit();
        }
    } opened{{TTF_OpenFont(regular.c_str(), kBakeSize), TTF_OpenFont(boldFile.c_str(), kBakeSize)}};
    TTF_Font* const* fonts = opened.f;
    if (!fonts[0] || !fonts[1]) { std::fprintf(stderr, "bake_glyphs: cannot open DejaVu Sans (run tools/setup)\n"); return 1; }
    std::string out = "TRGA";
    PutU32(out, 1);
    PutU32(out, kBakeSize);
    PutU32(out, static_cast<uint32_t>(TTF_FontHeight(fonts[0])));
    PutU32(out, static_cast<uint32_t>(chars.size() * 2));
    for (int weight = 0; weight < 2; ++weight) {
        TTF_SetFontHinting(fonts[weight], TTF_HINTING_LIGHT);
        for (uint32_t cp : chars) {
            if (!TTF_GlyphIsProvided32(fonts[weight], cp) || !Bake(fonts[weight], cp, weight == 1, out)) {
                std::fprintf(stderr, "bake_glyphs: the font has no glyph for U+%04X, which the game writes\n", cp);
                ok = false;
            }
        }
    }
    if (!ok) return 1;
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) { std::fprintf(stderr, "bake_glyphs: cannot write %s\n", argv[1]); return 1; }
    std::printf("bake_glyphs: %zu characters, %zu bytes\n", chars.size(), out.size());
    return 0;
}
