/*
 * Puts finished frames in a window, either through the window surface's own memory or through an
 * SDL renderer and a streaming texture. Open picks the route and must succeed first; the later
 * calls branch on whether there is a surface. Fit turns the current window size into a layout and
 * decides whether frames go straight into the surface or into a separate buffer that is stretched.
 * Present then shows the parts reported as changed, or the whole frame when flags say that the
 * bars, the texture or the window no longer hold what was drawn before. Mouse mapping and
 * screenshots use the same layout.
 */
#include "Presenter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "scene/Palette.h"

namespace desktop {

namespace {

// Clamped before scaling, so a value out of range cannot wrap in the byte; 0.5 gives 127.5, which
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Without a GPU device an accelerated renderer is a GPU emulated on the CPU: slower than SDL's
// software one, and it loads a compiler at start-up.
bool HasGpu() {
    // With an error code the iterator does not throw: a missing or unreadable directory yields the
    // end iterator, which counts as no GPU, as does an empty one.
    std::error_code ec;
    return std::filesystem::directory_iterator("/dev/dri", ec) != std::filesystem::directory_iterator();
}

// The vsync wish only reaches the accelerated renderer; the software one is opened without it.
SDL_Renderer* OpenRenderer(SDL_Window* window, bool accelerated, bool vsync) {
    return SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0) : SDL_RENDERER_SOFTWARE);
}

}  // namespace

Presenter::~Presenter() {
    // The texture goes first, because destroying a renderer also frees its textures. The window
    // surface belongs to the window and is not freed here.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool Presenter::Open(SDL_Window* window, bool vsync, std::string& error) {
    window_ = window;
    bar_[0] = Byte(palette::kInk.r);
    bar_[1] = Byte(palette::kInk.g);
    bar_[2] = Byte(palette::kInk.b);
    // The GPU where there is one; else the window's memory, unless it cannot be had (native
    // Wayland has no such window) or asked for the software renderer: then SDL's renderers.
    const bool gpu = HasGpu();
    // The hint may be null, so it is tested before a string is built from it.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!gpu && !(driver && std::string(driver) == "software") && OpenSurface()) return true;
    renderer_ = OpenRenderer(window, gpu, vsync);
    // If the preferred kind fails, the other kind is tried before giving up.
    if (!renderer_) renderer_ = OpenRenderer(window, !gpu, vsync);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    // Asked of the renderer that was really opened, since the fallback may have changed the kind;
    // Present copies single parts only on a software one.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Fit();
    return true;
}

// The window's own memory, if it holds 32-bit pixels as our frames do.
bool Presenter::OpenSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // Both formats keep red, green and blue in the same bits, and a pitch divisible by 4 makes a
    // row a whole number of 32-bit pixels.
    if (!surface || (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888) ||
        surface->pitch % 4 != 0)
        return false;
    // Stored before Fit, which chooses its branch by the surface and compares against these
    // values. A refusal above leaves them untouched, so Open can go on to a renderer.
    surface_ = surface;
    surfacePixels_ = surface->pixels;
    surfaceW_ = surface->w;
    surfaceH_ = surface->h;
    Fit();
    return true;
}

std::string Presenter::Describe() const {
    if (surface_) return direct_ ? "window surface" : "window surface, stretched";
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return std::string(info.name) + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
}

FrameLayout LayOutFrame(int winW, int winH, int outW, int outH) {
    FrameLayout l;
    // Sizes are at least 1, so the divisions here and in the mouse mapping never meet a zero.
    l.winW = std::max(winW, 1);
    l.winH = std::max(winH, 1);
    l.outW = std::max(outW, 1);
    l.outH = std::max(outH, 1);
    l.area = FitGameArea(l.outW, l.outH);
    // Capped at 1, so the frame is never drawn larger than its area. For example, an output 4000
    // wide with an area 3840 wide and a scale of 0.5 gives drawW 1920, shotW 2000 and a shotBar of
    // 40.
    l.scale = std::min({1.0f, static_cast<float>(FrameLayout::kMostWidth) / static_cast<float>(l.area.w),
                        static_cast<float>(FrameLayout::kMostHeight) / static_cast<float>(l.area.h)});
    l.drawW = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.area.w) * l.scale)));
    l.drawH = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.area.h) * l.scale)));
    // Never narrower than the frame, even after rounding, so shotBar cannot be negative.
    l.shotW = std::max(l.drawW, static_cast<int>(std::lround(static_cast<float>(l.outW) * l.scale)));
    l.shotBar = (l.shotW - l.drawW) / 2;
    return l;
}

// Window units become output pixels, then frame pixels, with y flipped to grow upwards. With winW
// 1000, outW 2000, area.x 100 and scale 0.5, windowX 300 gives 600, then 250. Nothing is clamped:
// points over the bars fall outside the frame.
host::Vec2 FrameLayout::ToGame(float windowX, float windowY) const {
    const float ox = windowX * static_cast<float>(outW) / static_cast<float>(winW);
    const float oy = windowY * static_cast<float>(outH) / static_cast<float>(winH);
    return {(ox - static_cast<float>(area.x)) * scale, static_cast<float>(drawH) - (oy - static_cast<float>(area.y)) * scale};
}

// The right and bottom edges are excluded, so an area from 100 with width 800 takes 899 but not
// 900.
bool FrameLayout::InGame(float windowX, float windowY) const {
    const float ox = windowX * static_cast<float>(outW) / static_cast<float>(winW);
    const float oy = windowY * static_cast<float>(outH) / static_cast<float>(winH);
    return ox >= static_cast<float>(area.x) && ox < static_cast<float>(area.x + area.w) && oy >= static_cast<float>(area.y) &&
           oy < static_cast<float>(area.y + area.h);
}

void Presenter::Fit() {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    if (surface_) {
        // A resized window has a new surface; what was drawn in the old one is gone.
        SDL_Surface* now = SDL_GetWindowSurface(window_);
        // Without a surface the previous layout stays as it was.
        if (!now) return;
        if (now != surface_ || now->pixels != surfacePixels_ || now->w != surfaceW_ || now->h != surfaceH_) {
            surface_ = now;
            surfacePixels_ = now->pixels;
            surfaceW_ = now->w;
            surfaceH_ = now->h;
            barsFilled_ = false;
            frameLost_ = true;
        }
        outW = surface_->w;
        outH = surface_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) {
        // If the output size cannot be read, one window unit is taken as one pixel.
        outW = winW;
        outH = winH;
    }
    const FrameLayout was = layout_;
    layout_ = LayOutFrame(winW, winH, outW, outH);
    const FrameLayout& l = layout_;
    if (l.winW != was.winW || l.winH != was.winH || l.outW != was.outW || l.outH != was.outH || l.area.x != was.area.x ||
        l.area.y != was.area.y || l.area.w != was.area.w || l.area.h != was.area.h)
    {
        windowHolds_ = false;  // a new size: the window's memory is new
        barsFilled_ = false;
        frameLost_ = true;
    }
    // Drawn straight into the window's memory when it shows the frame pixel for pixel.
    direct_ = surface_ && l.area.w == l.drawW && l.area.h == l.drawH && l.area.x + l.area.w <= surface_->w &&
              l.area.y + l.area.h <= surface_->h;
    if (direct_) {
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<uint32_t>().swap(frame_);
        return;
    }
    // The emptiness test matters after leaving direct drawing: the size may be the same while the
    // buffer was released.
    if (layout_.drawW == was.drawW && layout_.drawH == was.drawH && !frame_.empty()) return;
    frame_.assign(static_cast<size_t>(layout_.drawW) * static_cast<size_t>(layout_.drawH), 0xff000000u);
}

// The bars beside the game area, in the window's memory: once, they stay.
void Presenter::FillBars() {
    if (barsFilled_) return;
    const FrameLayout& l = layout_;
    const Uint32 bar = SDL_MapRGB(surface_->format, bar_[0], bar_[1], bar_[2]);
    // The side bars take the full height and the other two only the area's width, so none overlap.
    // A 1000x600 surface with an 800x600 area at x 100 gets bars at 0 and 900, each 100 wide; the
    // other two have no height and are skipped.
    const SDL_Rect parts[4] = {{0, 0, l.area.x, surface_->h},
                               {l.area.x + l.area.w, 0, surface_->w - l.area.x - l.area.w, surface_->h},
                               {l.area.x, 0, l.area.w, l.area.y},
                               {l.area.x, l.area.y + l.area.h, l.area.w, surface_->h - l.area.y - l.area.h}};
    for (const SDL_Rect& r : parts)
        if (r.w > 0 && r.h > 0) SDL_FillRect(surface_, &r, bar);
    barsFilled_ = true;
}

void Presenter::PresentSurface(const Painter::Changes& changed) {
    const FrameLayout& l = layout_;
    // Read before FillBars sets the flag: newly filled bars are not among the changed rectangles,
    // so they need a full update.
    const bool bars = !barsFilled_ && (l.area.w < surface_->w || l.area.h < surface_->h);
    FillBars();
    if (!direct_) {
        // Drawn smaller than the window shows it: stretched smoothly, as the renderers do.
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), l.drawW, l.drawH, 32, l.drawW * 4, surface_->format->format);
        SDL_Rect to{l.area.x, l.area.y, l.area.w, l.area.h};
        if (frame) {
            SDL_SoftStretchLinear(frame, nullptr, surface_, &to);
            // This surface only wraps the frame buffer's memory; freeing it leaves the pixels
            // alone.
            SDL_FreeSurface(frame);
        }
        SDL_UpdateWindowSurface(window_);
        return;
    }
    if (changed.whole || bars || exposed_) {
        exposed_ = false;
        SDL_UpdateWindowSurface(window_);
        return;
    }
    if (changed.rects.empty()) return;  // the screen shows the frame already
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.rects.size());
    // Changes are in frame pixels, and here one frame pixel is one surface pixel, so only the
    // area's origin is added.
    for (const Painter::ClipRect& r : changed.rects) rects.push_back({l.area.x + r.x, l.area.y + r.y, r.w, r.h});
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

bool Presenter::MakeTexture() {
    const FrameLayout& l = layout_;
    if (texture_ && textureW_ == l.drawW && textureH_ == l.drawH) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, l.drawW, l.drawH);
    textureW_ = l.drawW;
    textureH_ = l.drawH;
    // A new texture has no defined contents, so the next upload must be of the whole frame.
    textureHolds_ = windowHolds_ = false;
    // Scaled up, smoothly; at its own size, pixel for pixel.
    if (texture_) SDL_SetTextureScaleMode(texture_, l.scale < 1.0f ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture_ != nullptr;
}

void Presenter::Present(const Painter::Changes& changed) {
    if (surface_) return PresentSurface(changed);
    // The bars only where there are bars: the frame covers the rest.
    const FrameLayout& l = layout_;
    const bool bars = l.area.w < l.outW || l.area.h < l.outH;
    if (bars) {
        SDL_SetRenderDrawColor(renderer_, bar_[0], bar_[1], bar_[2], 0xff);
        SDL_RenderClear(renderer_);
        // The clear wiped the last frame, so copying only the changed parts would leave the rest
        // blank.
        windowHolds_ = false;
    }
    if (!MakeTexture()) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // Parts suffice only if the texture already holds the previous frame.
    const bool some = !changed.whole && textureHolds_;
    // Pixel for pixel into a window that holds the last frame: the changed parts alone.
    const bool inPlace = some && software_ && windowHolds_ && l.area.w == l.drawW && l.area.h == l.drawH;
    if (!some) {
        // A failed upload leaves the flag false, so the next frame is sent whole again.
        textureHolds_ = SDL_UpdateTexture(texture_, nullptr, frame_.data(), l.drawW * 4) == 0;
    } else {
        for (const Painter::ClipRect& r : changed.rects) {
            const SDL_Rect part{r.x, r.y, r.w, r.h};
            // The part's first pixel in the full frame: at x 10, y 2 with drawW 800 it is 1610.
            // The pitch stays that of a full row.
            const size_t at = static_cast<size_t>(r.y) * static_cast<size_t>(l.drawW) + static_cast<size_t>(r.x);
            if (SDL_UpdateTexture(texture_, &part, frame_.data() + at, l.drawW * 4) != 0) textureHolds_ = false;
            const SDL_Rect to{l.area.x + r.x, l.area.y + r.y, r.w, r.h};
            if (inPlace && SDL_RenderCopy(renderer_, texture_, &part, &to) != 0) windowHolds_ = false;
        }
    }
    if (!inPlace) {
        const SDL_Rect to{l.area.x, l.area.y, l.area.w, l.area.h};
        // With bars the window never counts as holding the frame, as the next Present clears it.
        windowHolds_ = textureHolds_ && SDL_RenderCopy(renderer_, texture_, nullptr, &to) == 0 && !bars;
    }
    SDL_RenderPresent(renderer_);
}

void Presenter::DeviceLost() {
    if (surface_) return;  // no device
    if (texture_) SDL_DestroyTexture(texture_);
    // Set to null so that MakeTexture builds a new one, which Present then fills from the frame
    // buffer.
    texture_ = nullptr;
    textureHolds_ = windowHolds_ = false;
}

void Presenter::Blank() {
    if (surface_) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, bar_[0], bar_[1], bar_[2]));
        SDL_UpdateWindowSurface(window_);
        // The fill also covered the game area. On the renderer route the frame buffer survives, so
        // there only the window's contents are marked as gone.
        frameLost_ = true;
        return;
    }
    SDL_SetRenderDrawColor(renderer_, bar_[0], bar_[1], bar_[2], 0xff);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    windowHolds_ = false;
}

// Writes shotW pixels of four bytes, in the order red, green, blue, alpha; the caller provides the
// room, and y must be a row of the frame.
void Presenter::ShotRow(int y, uint8_t* p) const {
    const FrameLayout& l = layout_;
    const uint32_t* row = Pixels() + static_cast<size_t>(y) * static_cast<size_t>(Pitch());
    for (int x = 0; x < l.shotW; ++x, p += 4) {
        const int fx = x - l.shotBar;
        if (fx < 0 || fx >= l.drawW) {
            p[0] = bar_[0];
            p[1] = bar_[1];
            p[2] = bar_[2];
        } else {
            // A pixel 0x00123456 becomes 0x12, 0x34, 0x56; its top byte is ignored and alpha is
            // always full.
            p[0] = static_cast<uint8_t>(row[fx] >> 16);
            p[1] = static_cast<uint8_t>(row[fx] >> 8);
            p[2] = static_cast<uint8_t>(row[fx]);
        }
        p[3] = 0xff;
    }
}

}  // namespace desktop
