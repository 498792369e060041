// The PNG reader on arbitrary bytes: it reads or refuses, and what it reads is whole.
#include <cstdio>
#include <cstdlib>

#include "host/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    host::RgbaImage image;
    std::string error;
    if (!host::DecodePng(bytes, image, error)) {
        if (error.empty()) { std::fprintf(stderr, "refused without a reason\n"); std::abort(); }
        return 0;
    }
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        std::fprintf(stderr, "decoded %dx%d with %zu bytes\n", image.width, image.height, image.pixels.size());
        std::abort();
    }
    // What was read writes back and reads again as the same picture.
    host::RgbaImage again;
    if (!host::DecodePng(host::EncodePng(image), again, error) || again.pixels != image.pixels) {
        std::fprintf(stderr, "round trip failed: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
