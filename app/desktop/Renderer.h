#pragma once
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "Animation.h"
#include "Feel.h"
#include "Painter.h"
#include "Text.h"
#include "TextLayout.h"
#include "host/Host.h"
#include "scene/Pictures.h"

namespace desktop {

// The game area inside the window, in output pixels (a window wider than 9:16 is pillarboxed).
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
};
Viewport FitGameArea(int outputWidth, int outputHeight);

// Draws the scene graph each frame: the world through the camera, then the canvas.
class Renderer {
public:
    explicit Renderer(TextSource& text) : text_(text) {}

    // Draws into a 32-bit XRGB frame of `width` x `height` (pitch in pixels).
    void Draw(const host::Host& host, const Viewport& area, const host::SceneObject* pressed, uint32_t* pixels,
              int width, int height, int pitch);
    // A veil and a word over everything (the window lost focus).
    void DrawPaused(const Viewport& area);
    // The control the keys or a pad would press, ringed in the frames drawn from now (null: none).
    void SetHighlight(const host::SceneObject* control) { highlight_ = control; }
    void Forget();  // a new launch: no memory of the old scene

    long long PixelsTouched() const { return painter_.PixelsTouched(); }
    const Painter& Painting() const { return painter_; }
    // The parts of the frame drawn since they were last shown (Present takes them).
    const Painter::Changes& Changed() const { return painter_.Changed(); }
    void Shown() { painter_.TakeChanged(); }
    void FrameLost() { painter_.ForgetFrame(); }  // the frame's memory was cleared under it
    void KeepListPictures(bool on) { painter_.KeepListPictures(on); }
    Feel& Feeling() { return feel_; }

private:
    struct Ctx {
        const host::SceneObject& o;
        Affine m;      // shape-local units (centred on the shape) to screen pixels
        Vec2 size;     // the shape's size in local units
        Color color;   // alpha applied
        Pose pose;
        float alpha;   // of the subtree
        bool ui;
    };

    void DrawWorld(const host::SceneObject& o, const Affine& parent, float alpha);
    void DrawUi(const host::SceneObject& o, const Affine& parent, float alpha);
    std::vector<const host::SceneObject*> Ordered(const std::vector<host::SceneObject*>& objects) const;
    Pose PoseOf(const host::SceneObject& o);
    bool OutOfScrollView(const host::SceneObject& o, const Affine& m, const host::Rect& rect) const;
    void KeepPoses(const host::SceneObject& o);
    // A scrolling view's content (RendererScroll.cpp).
    static bool IsScrollContent(const host::SceneObject& o);
    void DrawScrolled(const host::SceneObject& content, const Affine& m, float alpha);
    bool HoldsList(const host::SceneObject& o);
    const scene::DrawHints& HintsOf(const host::SceneObject& o);

    void DrawShape(const Ctx& c);
    void DrawWorldShape(const Ctx& c);
    void DrawUiShape(const Ctx& c);
    void DrawText(const Ctx& c);
    const TextLayout& LayoutOf(const host::SceneObject& o, int px, const TextBox& box);
    void DrawTrail(const host::SceneObject& o, float alpha);

    // Helpers in shape-local units.
    void Fill(const Ctx& c, const std::vector<Vec2>& local, Color color);
    void FillGradient(const Ctx& c, const std::vector<Vec2>& local, Color top, Color bottom, float yTop, float yBottom);
    void Band(const Ctx& c, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color, bool closed = true);
    int Segments(const Ctx& c, float radius) const;
    void Icon(const Ctx& c, const std::string& kind);
    // Item pictures and the collection's shapes (RendererItems.cpp).
    void DrawPicture(const Ctx& c, const scene::Picture& picture, bool silhouette);
    bool DrawPanelKind(const Ctx& c);
    void TabIcon(const Ctx& c, const std::string& kind);
    void ClipToRect(const host::SceneObject& view, const Affine& m);
    void Figure(const Ctx& c);

    void Background(const host::Camera& cam, int width, int height);

    Painter painter_;
    TextSource& text_;
    Feel feel_;
    bool inTrail_ = false;  // drawing under a trailing object (the ball in play)
    Animations animations_;
    std::unordered_map<const host::SceneObject*, scene::DrawHints> hints_;
    std::unordered_map<const host::SceneObject*, bool> holdsList_;
    const host::Host* host_ = nullptr;
    Viewport area_;
    double now_ = 0.0;
    float canvasPpu_ = 1.0f;
    Affine canvasToScreen_;
    const host::SceneObject* pressed_ = nullptr;
    const host::SceneObject* highlight_ = nullptr;
    struct Ring {
        bool seen = false;
        Affine m;   // the control's drawing, as DrawUi placed it this frame
        Vec2 size;
    } ring_;
    void DrawRing();
    std::unordered_set<const host::SceneObject*> shownLast_, shownNow_;
    struct TrailPoints {
        int clears = -1;
        std::deque<std::pair<double, Vec2>> points;  // game time, world point
    };
    std::unordered_map<const host::SceneObject*, TrailPoints> trails_;
    std::unordered_set<std::string> unknownShapes_;
    struct CachedLayout {
        std::string text;
        int px = 0;
        bool bold = false;
        int maxLines = 1;
        Vec2 box;
        TextLayout layout;
    };
    std::unordered_map<const host::SceneObject*, CachedLayout> layouts_;
};

}  // namespace desktop
