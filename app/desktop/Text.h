#pragma once
#include <cstdint>
#include <string>

#include "Painter.h"

namespace desktop {

// Where the renderer's text pictures come from: SDL_ttf on the desktop, a baked glyph atlas in
// the browser. A picture stays valid until the EndFrame after the last frame that asked for it.
class TextSource {
public:
    struct Entry {
        Picture picture;
        int width = 0;   // pixels, the same as the picture's
        int height = 0;
        uint64_t lastUsed = 0;
        uint64_t id = 0;  // unique for the source's life: a picture's name for the frame cache
    };

    virtual ~TextSource() = default;
    // White text at a pixel size (its line height) and weight; nullptr for nothing to draw.
    virtual const Entry* Get(const std::string& text, int pixelSize, bool bold) = 0;
    // A line's size in pixels (width, line height) without drawing it.
    virtual Vec2 Measure(const std::string& text, int pixelSize, bool bold) = 0;
    // Drops pictures not drawn for a while (rolling numbers leave many behind).
    virtual void EndFrame() = 0;
};

}  // namespace desktop
