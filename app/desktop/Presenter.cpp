#include "Presenter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "scene/Palette.h"

namespace desktop {

namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Without a GPU device an accelerated renderer is a GPU emulated on the CPU: slower than SDL's
// software one, and it loads a compiler at start-up.
bool HasGpu() {
    std::error_code ec;
    return std::filesystem::directory_iterator("/dev/dri", ec) != std::filesystem::directory_iterator();
}

SDL_Renderer* OpenRenderer(SDL_Window* window, bool accelerated, bool vsync) {
    return SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0) : SDL_RENDERER_SOFTWARE);
}

}  // namespace

Presenter::~Presenter() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool Presenter::Open(SDL_Window* window, bool vsync, std::string& error) {
    window_ = window;
    bar_[0] = Byte(palette::kInk.r);
    bar_[1] = Byte(palette::kInk.g);
    bar_[2] = Byte(palette::kInk.b);
    // The GPU where there is one; else SDL draws in the window's memory, unless it cannot
    // (native Wayland has no such window): then the emulated GPU after all.
    const bool gpu = HasGpu();
    renderer_ = OpenRenderer(window, gpu, vsync);
    if (!renderer_) renderer_ = OpenRenderer(window, !gpu, vsync);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    Fit();
    return true;
}

std::string Presenter::Describe() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return std::string(info.name) + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
}

void Presenter::Fit() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0) {
        outW_ = winW_;
        outH_ = winH_;
    }
    winW_ = std::max(winW_, 1);
    winH_ = std::max(winH_, 1);
    outW_ = std::max(outW_, 1);
    outH_ = std::max(outH_, 1);
    area_ = FitGameArea(outW_, outH_);
    scale_ = std::min({1.0f, static_cast<float>(kMostWidth) / static_cast<float>(area_.w),
                       static_cast<float>(kMostHeight) / static_cast<float>(area_.h)});
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(area_.w) * scale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(area_.h) * scale_)));
    shotW_ = std::max(w, static_cast<int>(std::lround(static_cast<float>(outW_) * scale_)));
    shotBar_ = (shotW_ - w) / 2;
    if (w == drawW_ && h == drawH_ && !frame_.empty()) return;
    drawW_ = w;
    drawH_ = h;
    frame_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xff000000u);
}

bool Presenter::MakeTexture() {
    if (texture_ && textureW_ == drawW_ && textureH_ == drawH_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, drawW_, drawH_);
    textureW_ = drawW_;
    textureH_ = drawH_;
    // Scaled up, smoothly; at its own size, pixel for pixel.
    if (texture_) SDL_SetTextureScaleMode(texture_, scale_ < 1.0f ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture_ != nullptr;
}

void Presenter::Present() {
    // The bars only where there are bars: the frame covers the rest.
    if (area_.w < outW_ || area_.h < outH_) {
        SDL_SetRenderDrawColor(renderer_, bar_[0], bar_[1], bar_[2], 0xff);
        SDL_RenderClear(renderer_);
    }
    if (MakeTexture() && SDL_UpdateTexture(texture_, nullptr, frame_.data(), drawW_ * 4) == 0) {
        const SDL_Rect to{area_.x, area_.y, area_.w, area_.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    }
    SDL_RenderPresent(renderer_);
}

void Presenter::DeviceLost() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

void Presenter::Blank() {
    SDL_SetRenderDrawColor(renderer_, bar_[0], bar_[1], bar_[2], 0xff);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

host::Vec2 Presenter::ToGame(float windowX, float windowY) const {
    const float ox = windowX * static_cast<float>(outW_) / static_cast<float>(winW_);
    const float oy = windowY * static_cast<float>(outH_) / static_cast<float>(winH_);
    return {(ox - static_cast<float>(area_.x)) * scale_, static_cast<float>(drawH_) - (oy - static_cast<float>(area_.y)) * scale_};
}

bool Presenter::InGame(float windowX, float windowY) const {
    const float ox = windowX * static_cast<float>(outW_) / static_cast<float>(winW_);
    const float oy = windowY * static_cast<float>(outH_) / static_cast<float>(winH_);
    return ox >= static_cast<float>(area_.x) && ox < static_cast<float>(area_.x + area_.w) && oy >= static_cast<float>(area_.y) &&
           oy < static_cast<float>(area_.y + area_.h);
}

void Presenter::ShotRow(int y, uint8_t* p) const {
    const uint32_t* row = frame_.data() + static_cast<size_t>(y) * static_cast<size_t>(drawW_);
    for (int x = 0; x < shotW_; ++x, p += 4) {
        const int fx = x - shotBar_;
        if (fx < 0 || fx >= drawW_) {
            p[0] = bar_[0];
            p[1] = bar_[1];
            p[2] = bar_[2];
        } else {
            p[0] = static_cast<uint8_t>(row[fx] >> 16);
            p[1] = static_cast<uint8_t>(row[fx] >> 8);
            p[2] = static_cast<uint8_t>(row[fx]);
        }
        p[3] = 0xff;
    }
}

}  // namespace desktop
