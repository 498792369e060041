/*
 * Writes a colour as hex text, clamping each channel first; 0.5 becomes 80.
 */
#include "host/Math.h"

#include <cstdio>

namespace host {

std::string Color::Hex() const {
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(Clamp01(v) * 255.0f)); };
    // Room for '#', eight digits and the terminator.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

}  // namespace host
