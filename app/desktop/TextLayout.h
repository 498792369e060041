#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/Canvas.h"
#include "host/Host.h"

namespace desktop {

// The room a text of the canvas has: its panel's inside (or its own box width), never past the
// visible canvas, in canvas units.
struct TextBox {
    host::Rect rect;
    host::Rect own;  // the text's own rectangle
    const host::SceneObject* panel = nullptr;  // what it sits on; null: the canvas
    int maxLines = 1;
};
TextBox BoxOf(const host::Host& host, const host::SceneObject& text);

// Where the lines of a layout in a box are drawn, in canvas units.
host::Rect InkOf(const host::Text& text, const TextBox& box, const struct TextLayout& layout, float pixelsPerUnit);

// A text broken into lines and sized to fit a box.
struct TextLayout {
    int pixelSize = 0;
    std::vector<std::string> lines;
    std::vector<float> widths;  // pixels, per line
    float lineHeight = 0.0f;    // pixels
    float width = 0.0f;         // pixels, the widest line
    bool fits = false;          // every line inside the box at pixelSize
};
// The pixel size of a line of text (width, height).
using MeasureText = std::function<host::Vec2(const std::string& text, int pixelSize, bool bold)>;
// Wraps at spaces into at most maxLines lines of boxPx.x pixels, then steps the size down (to
// half the wanted size at most) until the lines fit the box.
TextLayout LayOutText(const std::string& text, bool bold, int wantedPx, host::Vec2 boxPx, int maxLines,
                      const MeasureText& measure);

}  // namespace desktop
