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
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Fit();
    return true;
}

std::string Presenter::Describe() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return std::string(info.name) + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
}

FrameLayout LayOutFrame(int winW, int winH, int outW, int outH) {
    FrameLayout l;
    l.winW = std::max(winW, 1);
    l.winH = std::max(winH, 1);
    l.outW = std::max(outW, 1);
    l.outH = std::max(outH, 1);
    l.area = FitGameArea(l.outW, l.outH);
    l.scale = std::min({1.0f, static_cast<float>(FrameLayout::kMostWidth) / static_cast<float>(l.area.w),
                        static_cast<float>(FrameLayout::kMostHeight) / static_cast<float>(l.area.h)});
    l.drawW = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.area.w) * l.scale)));
    l.drawH = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.area.h) * l.scale)));
    l.shotW = std::max(l.drawW, static_cast<int>(std::lround(static_cast<float>(l.outW) * l.scale)));
    l.shotBar = (l.shotW - l.drawW) / 2;
    return l;
}

host::Vec2 FrameLayout::ToGame(float windowX, float windowY) const {
    const float ox = windowX * static_cast<float>(outW) / static_cast<float>(winW);
    const float oy = windowY * static_cast<float>(outH) / static_cast<float>(winH);
    return {(ox - static_cast<float>(area.x)) * scale, static_cast<float>(drawH) - (oy - static_cast<float>(area.y)) * scale};
}

bool FrameLayout::InGame(float windowX, float windowY) const {
    const float ox = windowX * static_cast<float>(outW) / static_cast<float>(winW);
    const float oy = windowY * static_cast<float>(outH) / static_cast<float>(winH);
    return ox >= static_cast<float>(area.x) && ox < static_cast<float>(area.x + area.w) && oy >= static_cast<float>(area.y) &&
           oy < static_cast<float>(area.y + area.h);
}

void Presenter::Fit() {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) {
        outW = winW;
        outH = winH;
    }
    const FrameLayout was = layout_;
    layout_ = LayOutFrame(winW, winH, outW, outH);
    const FrameLayout& l = layout_;
    if (l.winW != was.winW || l.winH != was.winH || l.outW != was.outW || l.outH != was.outH || l.area.x != was.area.x ||
        l.area.y != was.area.y || l.area.w != was.area.w || l.area.h != was.area.h)
        windowHolds_ = false;  // a new size: the window's memory is new
    if (layout_.drawW == was.drawW && layout_.drawH == was.drawH && !frame_.empty()) return;
    frame_.assign(static_cast<size_t>(layout_.drawW) * static_cast<size_t>(layout_.drawH), 0xff000000u);
}

bool Presenter::MakeTexture() {
    const FrameLayout& l = layout_;
    if (texture_ && textureW_ == l.drawW && textureH_ == l.drawH) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, l.drawW, l.drawH);
    textureW_ = l.drawW;
    textureH_ = l.drawH;
    textureHolds_ = windowHolds_ = false;
    // Scaled up, smoothly; at its own size, pixel for pixel.
    if (texture_) SDL_SetTextureScaleMode(texture_, l.scale < 1.0f ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture_ != nullptr;
}

void Presenter::Present(const Painter::Changes& changed) {
    // The bars only where there are bars: the frame covers the rest.
    const FrameLayout& l = layout_;
    const bool bars = l.area.w < l.outW || l.area.h < l.outH;
    if (bars) {
        SDL_SetRenderDrawColor(renderer_, bar_[0], bar_[1], bar_[2], 0xff);
        SDL_RenderClear(renderer_);
        windowHolds_ = false;
    }
    if (!MakeTexture()) {
        SDL_RenderPresent(renderer_);
        return;
    }
    const bool some = !changed.whole && textureHolds_;
    // Pixel for pixel into a window that holds the last frame: the changed parts alone.
    const bool inPlace = some && software_ && windowHolds_ && l.area.w == l.drawW && l.area.h == l.drawH;
    if (!some) {
        textureHolds_ = SDL_UpdateTexture(texture_, nullptr, frame_.data(), l.drawW * 4) == 0;
    } else {
        for (const Painter::ClipRect& r : changed.rects) {
            const SDL_Rect part{r.x, r.y, r.w, r.h};
            const size_t at = static_cast<size_t>(r.y) * static_cast<size_t>(l.drawW) + static_cast<size_t>(r.x);
            if (SDL_UpdateTexture(texture_, &part, frame_.data() + at, l.drawW * 4) != 0) textureHolds_ = false;
            const SDL_Rect to{l.area.x + r.x, l.area.y + r.y, r.w, r.h};
            if (inPlace && SDL_RenderCopy(renderer_, texture_, &part, &to) != 0) windowHolds_ = false;
        }
    }
    if (!inPlace) {
        const SDL_Rect to{l.area.x, l.area.y, l.area.w, l.area.h};
        windowHolds_ = textureHolds_ && SDL_RenderCopy(renderer_, texture_, nullptr, &to) == 0 && !bars;
    }
    SDL_RenderPresent(renderer_);
}

void Presenter::DeviceLost() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureHolds_ = windowHolds_ = false;
}

void Presenter::Blank() {
    SDL_SetRenderDrawColor(renderer_, bar_[0], bar_[1], bar_[2], 0xff);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    windowHolds_ = false;
}

void Presenter::ShotRow(int y, uint8_t* p) const {
    const FrameLayout& l = layout_;
    const uint32_t* row = frame_.data() + static_cast<size_t>(y) * static_cast<size_t>(l.drawW);
    for (int x = 0; x < l.shotW; ++x, p += 4) {
        const int fx = x - l.shotBar;
        if (fx < 0 || fx >= l.drawW) {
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
