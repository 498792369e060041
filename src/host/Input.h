#pragma once
#include <optional>
#include <vector>

#include "host/Math.h"

namespace host {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Screen positions are pixels with the origin at the bottom-left of the game area, y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
    // A scripted platform touches world points exactly; a screen's touches leave this empty.
    std::optional<Vec2> worldPosition;
};

// What the platform delivers for one frame.
struct InputFrame {
    std::vector<Touch> touches;
    bool backKeyDown = false;
    bool timeScaleKeyDown = false;  // the demo build's S key
};

struct Camera {
    float orthographicSize = 7.5f;  // half the visible height, in world units
    Vec2 position{0.0f, 0.0f};
    Color background = Color::Rgb(0x2a6f97);
    int pixelWidth = 1080;
    int pixelHeight = 1920;

    float Aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
    float PixelsPerUnit() const { return static_cast<float>(pixelHeight) / (2.0f * orthographicSize); }
    Vec2 ScreenToWorld(Vec2 px) const {
        const float ppu = PixelsPerUnit();
        return {position.x + (px.x - 0.5f * pixelWidth) / ppu, position.y + (px.y - 0.5f * pixelHeight) / ppu};
    }
    Vec2 WorldToScreen(Vec2 w) const {
        const float ppu = PixelsPerUnit();
        return {(w.x - position.x) * ppu + 0.5f * pixelWidth, (w.y - position.y) * ppu + 0.5f * pixelHeight};
    }
};

}  // namespace host
