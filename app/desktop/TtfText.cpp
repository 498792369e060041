/*
 * Finds the two font files, turns strings into coverage pictures through SDL_ttf, and keeps both
 * pictures and measured sizes in maps keyed by string, pixel size and weight. Init must succeed
 * before Get or Measure, since both use the fonts it opens. Get stamps an entry with the current
 * frame number, and EndFrame advances that number and drops entries whose stamp has grown old.
 */
#include "TtfText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace desktop {

// The alpha of an ARGB8888 surface: SDL_ttf's blended text is white with its coverage there.
static Picture CoverageOf(const SDL_Surface& argb) {
    Picture p;
    p.width = argb.w;
    p.height = argb.h;
    p.coverage.resize(static_cast<size_t>(argb.w) * static_cast<size_t>(argb.h));
    const auto* base = static_cast<const uint8_t*>(argb.pixels);
    for (int y = 0; y < argb.h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows; the picture
        // itself is packed at exactly width bytes per row.
        const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(argb.pitch));
        for (int x = 0; x < argb.w; ++x)
            p.coverage[static_cast<size_t>(y) * static_cast<size_t>(argb.w) + static_cast<size_t>(x)] =
                static_cast<uint8_t>((row[x] >> argb.format->Ashift) & 0xff);
    }
    return p;
}

// The install carries its font beside the program (PREFIX/share/tablerally/fonts), so an installed
// game starts whatever the distribution's font layout; a build tree finds the system's copy.
std::string FindFont(const std::string& file) {
    // Order matters, as the first directory holding the file wins: the environment variable, then
    // the install, the system's directories and last the user's own.
    std::vector<std::string> dirs;
    if (const char* d = std::getenv("TABLERALLY_FONT_DIR")) dirs.push_back(d);
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Two parents up from the program: /usr/bin/game gives /usr/share/tablerally/fonts.
    if (!ec) dirs.push_back((exe.parent_path().parent_path() / "share" / "tablerally" / "fonts").string());
    dirs.insert(dirs.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                             "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts", "/usr/share/fonts/truetype"});
    if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.local/share/fonts");
    for (const std::string& d : dirs) {
        const std::string p = d + "/" + file;
        struct stat st {};
        if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return p;
    }
    return "";
}

// Fonts must be closed before TTF_Quit; the null checks cover an Init that stopped early.
TextCache::~TextCache() {
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    if (TTF_WasInit()) TTF_Quit();
}

bool TextCache::Init(std::string& error) {
    if (TTF_Init() != 0) { error = std::string("SDL_ttf: ") + TTF_GetError(); return false; }
    const std::string regular = FindFont("DejaVuSans.ttf"), bold = FindFont("DejaVuSans-Bold.ttf");
    if (regular.empty()) {
        error = "the DejaVu Sans font is not installed (Debian: apt-get install fonts-dejavu-core, or run tools/setup)";
        return false;
    }
    // The 32 is only a starting size, as Get and Measure set their own before using a font.
    regular_ = TTF_OpenFont(regular.c_str(), 32);
    bold_ = TTF_OpenFont((bold.empty() ? regular : bold).c_str(), 32);
    if (!regular_ || !bold_) { error = "cannot open " + regular + ": " + TTF_GetError(); return false; }
    TTF_SetFontHinting(regular_, TTF_HINTING_LIGHT);
    TTF_SetFontHinting(bold_, TTF_HINTING_LIGHT);
    return true;
}

// No text of the game comes near this; a longer one is cut (at a character), never shaped whole.
constexpr size_t kMaxShapedBytes = 512;

const TextCache::Entry* TextCache::Get(const std::string& whole, int pixelSize, bool bold) {
    if (whole.empty() || pixelSize < 2) return nullptr;
    pixelSize = std::min(pixelSize, 400);
    // If byte 512 is a UTF-8 continuation byte, the cut moves back to that character's lead byte:
    // a three-byte character starting at 511 is left out whole, keeping 511 bytes.
    size_t keep = std::min(whole.size(), kMaxShapedBytes);
    while (keep < whole.size() && keep > 0 && (static_cast<unsigned char>(whole[keep]) & 0xC0) == 0x80) --keep;
    // Built after the clamp and the cut, so sizes 400 and 500 share one entry.
    const Key key{whole.substr(0, keep), pixelSize, bold};
    const std::string& text = std::get<0>(key);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        TTF_Font* font = bold ? bold_ : regular_;
        TTF_SetFontSize(font, pixelSize);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) return nullptr;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) return nullptr;
        Entry e;
        e.picture = CoverageOf(*argb);
        SDL_FreeSurface(argb);
        e.width = e.picture.width;
        e.height = e.picture.height;
        ++rasterised_;
        e.id = nextId_++;
        it = entries_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    // Map nodes don't move on insertion, so this pointer survives later Get calls until EndFrame
    // erases the entry.
    return &it->second;
}

Vec2 TextCache::Measure(const std::string& text, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 2, 400);
    const Key key{text, pixelSize, bold};
    auto it = sizes_.find(key);
    if (it != sizes_.end()) return it->second;
    TTF_Font* font = bold ? bold_ : regular_;
    TTF_SetFontSize(font, pixelSize);
    int w = 0, h = 0;
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = h = 0;
    // Height comes from the font, so an empty string still has a line height, with width 0.
    const Vec2 size{static_cast<float>(w), static_cast<float>(TTF_FontHeight(font))};
    return sizes_.emplace(key, size).first->second;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    if (sizes_.size() > 4096) sizes_.clear();
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Sweeps run every 60 frames, so a picture last used at frame 60 survives 180 (a gap of
        // exactly 120) and goes at 240.
        if (frame_ - it->second.lastUsed > 120) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
