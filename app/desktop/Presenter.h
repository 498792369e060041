#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Renderer.h"

namespace desktop {

// The window's frames: the game area drawn by our own painter into our own buffer (kept from
// frame to frame, as the painter's frame cache wants), shown through SDL's renderer, which
// scales it to the window's pixels and fills the bars beside it.
class Presenter {
public:
    // The most a frame is drawn at: a bigger window is drawn at this and scaled up.
    static constexpr int kMostWidth = 1080;
    static constexpr int kMostHeight = 1920;

    Presenter() = default;
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // An accelerated renderer (vsync when asked) where one opens, else SDL's software one.
    // SDL_RENDER_DRIVER=software in the environment chooses the software one.
    bool Open(SDL_Window* window, bool vsync, std::string& error);
    std::string Describe() const;  // the renderer's name, and whether it waits for vsync

    // Follows the window's size: the game area in output pixels and the size it is drawn at.
    void Fit();
    // Our frame: the game area only, at the drawing size.
    uint32_t* Pixels() { return frame_.data(); }
    const uint32_t* Pixels() const { return frame_.data(); }
    int Width() const { return drawW_; }
    int Height() const { return drawH_; }
    Viewport WholeFrame() const { return {0, 0, drawW_, drawH_}; }

    // A point in the window (SDL's mouse coordinates) as a game-area pixel, y up; whether it is
    // inside the game area at all (the bars are not the phone's screen).
    host::Vec2 ToGame(float windowX, float windowY) const;
    bool InGame(float windowX, float windowY) const;
    // The window's size in its own coordinates (touches come as fractions of it).
    float WindowWidth() const { return static_cast<float>(winW_); }
    float WindowHeight() const { return static_cast<float>(winH_); }

    void Present();  // the frame and the bars
    void Blank();    // only the bars' colour, before there is a frame
    void DeviceLost();  // the renderer's textures are gone: make them anew

    // The picture as shown, at the drawing resolution: the frame between its bars.
    int ShotWidth() const { return shotW_; }
    int ShotHeight() const { return drawH_; }
    void ShotRow(int y, uint8_t* rgba) const;

private:
    bool MakeTexture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    std::vector<uint32_t> frame_;
    int winW_ = 1, winH_ = 1, outW_ = 1, outH_ = 1;
    Viewport area_{0, 0, 1, 1};  // in output pixels
    int drawW_ = 1, drawH_ = 1;
    float scale_ = 1.0f;         // drawing pixels per output pixel
    int shotW_ = 1, shotBar_ = 0;
    uint8_t bar_[3] = {};
};

}  // namespace desktop
