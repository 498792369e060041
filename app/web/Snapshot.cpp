/*
 * Draws the host into a memory frame and returns it as R, G, B, A bytes whichever way the frame
 * packs its pixels. Fingerprint boils such bytes down to 16 hex digits for comparing.
 */
#include "Snapshot.h"

#include "desktop/Renderer.h"

namespace web {

std::vector<uint8_t> SnapshotRgba(const host::Host& host, desktop::TextSource& text, int width, int height) {
    std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff000000u);
    desktop::Renderer renderer(text);
    renderer.Draw(host, desktop::FitGameArea(width, height), nullptr, frame.data(), width, height, width);
    std::vector<uint8_t> rgba;
    rgba.reserve(frame.size() * 4);
    for (uint32_t v : frame) {
#ifdef TABLERALLY_RGBA_FRAME
        const uint8_t r = static_cast<uint8_t>(v), b = static_cast<uint8_t>(v >> 16);
#else
        const uint8_t r = static_cast<uint8_t>(v >> 16), b = static_cast<uint8_t>(v);
#endif
        // Green and alpha sit in the same bits in both packings; only red and blue trade places.
        rgba.insert(rgba.end(), {r, static_cast<uint8_t>(v >> 8), b, static_cast<uint8_t>(v >> 24)});
    }
    return rgba;
}

std::string Fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ULL;
    std::string hex(16, '0');
    // Highest four bits first, keeping leading zeros.
    for (int k = 0; k < 16; ++k) hex[static_cast<size_t>(k)] = "0123456789abcdef"[(h >> (60 - 4 * k)) & 0xf];
    return hex;
}

}  // namespace web
