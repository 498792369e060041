// Draws the page's home-screen icons with the game's own painter: the table from above with a
// ball on it, at each size asked for.   tablerally_bake_icons OUTDIR SIZE...  (OUTDIR/icon-SIZE.png)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/Painter.h"
#include "host/Png.h"

namespace {

bool DrawIcon(int size, const std::string& path) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0xff000000u);
    desktop::Painter painter;
    painter.Bind(pixels.data(), size, size, size);
    const float s = static_cast<float>(size);
    const host::Vec2 centre{s * 0.5f, s * 0.5f};
    // Full bleed for maskable icons: the backdrop fills the square, the table sits in the safe zone.
    painter.FillRowsVertical(0, 0, size, size, {0.10f, 0.13f, 0.22f, 1}, {0.13f, 0.18f, 0.30f, 1}, {0.08f, 0.10f, 0.18f, 1});
    painter.FillConvex(desktop::path::RoundRect(centre, {s * 0.46f, s * 0.64f}, s * 0.04f), {0.96f, 0.96f, 0.96f, 1});
    painter.FillConvex(desktop::path::RoundRect(centre, {s * 0.42f, s * 0.60f}, s * 0.03f), {0.10f, 0.45f, 0.70f, 1});
    painter.FillConvex(desktop::path::RoundRect(centre, {s * 0.42f, s * 0.018f}, 0.0f), {0.96f, 0.96f, 0.96f, 1});
    painter.FillConvex(desktop::path::RoundRect(centre, {s * 0.01f, s * 0.60f}, 0.0f), {0.96f, 0.96f, 0.96f, 0.8f});
    painter.FillConvex(desktop::path::Ellipse({s * 0.60f, s * 0.38f}, {s * 0.055f, s * 0.055f}, 32), {1.0f, 0.62f, 0.15f, 1});
    std::string error;
    const bool ok = host::WritePng(path, size, size, [&](int y, uint8_t* p) {
        for (int x = 0; x < size; ++x, p += 4) {
            const uint32_t v = pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)];
            p[0] = static_cast<uint8_t>(v >> 16);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v);
            p[3] = 0xff;
        }
    }, error);
    if (!ok) std::fprintf(stderr, "bake_icons: %s\n", error.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) { std::fprintf(stderr, "usage: tablerally_bake_icons OUTDIR SIZE...\n"); return 2; }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 2048) { std::fprintf(stderr, "bake_icons: bad size '%s'\n", argv[i]); return 2; }
        if (!DrawIcon(size, std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png")) return 1;
    }
    return 0;
}
