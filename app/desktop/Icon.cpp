#include "Icon.h"

#include <algorithm>
#include <cmath>

#include "Painter.h"
#include "scene/Palette.h"

namespace desktop {
namespace {

// The drawing on a square of side `s`, over whatever the pixels hold.
void Draw(Painter& painter, float s) {
    const auto round = path::RoundRect({s * 0.5f, s * 0.5f}, {s * 0.92f, s * 0.92f}, s * 0.2f, 8);
    painter.FillConvex(round, palette::kBackground);
    painter.FillConvex(path::RoundRect({s * 0.5f, s * 0.56f}, {s * 0.7f, s * 0.62f}, s * 0.05f, 4), palette::kTable);
    const float line = std::max(1.0f, s * 0.03f);
    painter.FillConvex(path::RoundRect({s * 0.5f, s * 0.56f}, {line, s * 0.56f}, line * 0.5f, 2), palette::kTableLine);
    painter.FillConvex(path::RoundRect({s * 0.5f, s * 0.56f}, {s * 0.76f, line * 1.6f}, line * 0.8f, 2), palette::kNet);
    // The racket leans in from the lower right, the ball sits high on the left with its shadow.
    painter.FillConvex(path::Capsule({s * 0.66f, s * 0.66f}, {s * 0.8f, s * 0.82f}, s * 0.045f), palette::kGrip);
    painter.FillConvex(path::Ellipse({s * 0.6f, s * 0.58f}, {s * 0.15f, s * 0.15f}, 40), palette::kRacket);
    painter.FillConvex(path::Ellipse({s * 0.34f, s * 0.42f}, {s * 0.07f, s * 0.045f}, 24), palette::kShadow);
    painter.FillConvex(path::Ellipse({s * 0.31f, s * 0.32f}, {s * 0.075f, s * 0.075f}, 28), palette::kBall);
}

std::vector<uint32_t> DrawOver(int size, uint32_t ground) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, ground);
    Painter painter;
    painter.Bind(pixels.data(), size, size, size);
    painter.SetClip(0, 0, size, size);
    Draw(painter, static_cast<float>(size));
    return pixels;
}

}  // namespace

// The painter draws opaque pixels, so the icon is drawn over black and over white: where the two
// differ by d the drawing covers 1 - d, and the colour over black divided by that is the colour.
host::RgbaImage DrawIcon(int size) {
    const std::vector<uint32_t> black = DrawOver(size, 0x000000), white = DrawOver(size, 0xffffff);
    host::RgbaImage image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (size_t i = 0; i < black.size(); ++i) {
        const int shifts[3] = {16, 8, 0};
        int alpha = 0;
        for (int shift : shifts)
            alpha = std::max(alpha, 255 - (static_cast<int>((white[i] >> shift) & 0xff) - static_cast<int>((black[i] >> shift) & 0xff)));
        alpha = std::clamp(alpha, 0, 255);
        for (int c = 0; c < 3; ++c) {
            const int over = static_cast<int>((black[i] >> shifts[c]) & 0xff);
            image.pixels[i * 4 + c] = static_cast<uint8_t>(alpha ? std::min(255, (over * 255 + alpha / 2) / alpha) : 0);
        }
        image.pixels[i * 4 + 3] = static_cast<uint8_t>(alpha);
    }
    return image;
}

}  // namespace desktop
