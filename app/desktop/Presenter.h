#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Renderer.h"

namespace desktop {

// Where the game's frame goes in a window of winW x winH (its own coordinates, SDL's mouse's)
// shown at outW x outH pixels (more on a high-density screen): the game area in output pixels,
// drawn at most kMostWidth x kMostHeight and scaled up from there.
struct FrameLayout {
    static constexpr int kMostWidth = 1080;
    static constexpr int kMostHeight = 1920;

    int winW = 1, winH = 1, outW = 1, outH = 1;
    Viewport area{0, 0, 1, 1};
    float scale = 1.0f;  // drawing pixels per output pixel
    int drawW = 1, drawH = 1;
    int shotW = 1, shotBar = 0;  // the picture with its bars at the drawing's scale

    // A window point as a game-area pixel, y up; whether it is in the game area at all (the
    // bars are not the phone's screen).
    host::Vec2 ToGame(float windowX, float windowY) const;
    bool InGame(float windowX, float windowY) const;
};
FrameLayout LayOutFrame(int winW, int winH, int outW, int outH);

// The window's frames: the game area drawn by our own painter into memory kept from frame to
// frame, as the painter's frame cache wants. Without a GPU that is the window's own memory (SDL's
// window surface), which the screen takes by the changed parts; with one, our own buffer, which
// SDL's renderer scales to the window's pixels with the bars beside it.
class Presenter {
public:
    Presenter() = default;
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // An accelerated renderer (vsync when asked) where there is a GPU, else the window's own
    // memory where it holds 32-bit pixels, else SDL's software renderer.
    // SDL_RENDER_DRIVER=software in the environment chooses the software renderer.
    bool Open(SDL_Window* window, bool vsync, std::string& error);
    std::string Describe() const;  // the renderer's name, and whether it waits for vsync

    // Follows the window's size: the game area in output pixels and the size it is drawn at.
    void Fit();
    // Our frame: the game area only, at the drawing size, rows Pitch() pixels apart.
    uint32_t* Pixels() { return direct_ ? Direct() : frame_.data(); }
    const uint32_t* Pixels() const { return direct_ ? Direct() : frame_.data(); }
    int Width() const { return layout_.drawW; }
    int Height() const { return layout_.drawH; }
    int Pitch() const { return direct_ ? surface_->pitch / 4 : layout_.drawW; }
    // Whether the frame's memory lost what was drawn in it since last asked (a new window
    // surface, the bars' colour over it): the painter must not start from it.
    bool TakeFrameLost() {
        const bool lost = frameLost_;
        frameLost_ = false;
        return lost;
    }
    Viewport WholeFrame() const { return {0, 0, layout_.drawW, layout_.drawH}; }
    const FrameLayout& Layout() const { return layout_; }

    // The frame and the bars. Of a frame shown before, only the changed parts are taken again.
    void Present(const Painter::Changes& changed);
    void Present() { Present(Painter::Changes{}); }  // all of it
    void Blank();    // only the bars' colour, before there is a frame
    void DeviceLost();  // the renderer's textures are gone: make them anew
    // The screen lost what the window showed (another window lay over it): the next frame is
    // given whole.
    void Exposed() { exposed_ = true; }

    // The picture as shown, at the drawing resolution: the frame between its bars.
    int ShotWidth() const { return layout_.shotW; }
    int ShotHeight() const { return layout_.drawH; }
    void ShotRow(int y, uint8_t* rgba) const;

private:
    bool MakeTexture();
    bool OpenSurface();
    uint32_t* Direct() const {
        return static_cast<uint32_t*>(surface_->pixels) + static_cast<size_t>(layout_.area.y) * static_cast<size_t>(surface_->pitch / 4) +
               static_cast<size_t>(layout_.area.x);
    }
    void PresentSurface(const Painter::Changes& changed);
    void FillBars();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    std::vector<uint32_t> frame_;
    FrameLayout layout_;
    uint8_t bar_[3] = {};
    // SDL's software renderer draws into the window's own memory, which keeps the last frame
    // shown: then only what changed is copied there (two copies of every pixel were most of a
    // frame's time). The texture keeps what it was given on any renderer.
    bool software_ = false;
    bool textureHolds_ = false, windowHolds_ = false;  // the last frame presented
    // The window surface, where there is no renderer; drawn in directly at the window's own
    // scale (direct_), else our frame is stretched onto it.
    SDL_Surface* surface_ = nullptr;
    void* surfacePixels_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    bool direct_ = false, barsFilled_ = false, frameLost_ = false, exposed_ = false;
};

}  // namespace desktop
