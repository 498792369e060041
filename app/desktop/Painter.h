#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Math.h"

namespace desktop {

using host::Color;
using host::Vec2;

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // Length of a local unit along x and y on screen.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine Rotate(float degrees);
};

// Local outlines of the procedural pictures, centred on the origin.
namespace path {
std::vector<Vec2> Ellipse(Vec2 center, Vec2 radii, int segments);
std::vector<Vec2> Arc(Vec2 center, Vec2 radii, float fromDeg, float toDeg, int segments);  // a pie when closed with the centre
std::vector<Vec2> RoundRect(Vec2 center, Vec2 size, float radius, int cornerSegments = 6);
std::vector<Vec2> Capsule(Vec2 a, Vec2 b, float radius, int segments = 10);
}  // namespace path

// How a fill is coloured: one colour, or a vertical gradient between two screen rows.
struct Paint {
    Color top;
    Color bottom;
    float yTop = 0.0f;     // screen rows (y down) where the gradient's ends sit
    float yBottom = 0.0f;
    bool gradient = false;
    static Paint Solid(Color c) { return {c, c, 0.0f, 0.0f, false}; }
    static Paint Vertical(Color top, Color bottom, float yTop, float yBottom) { return {top, bottom, yTop, yBottom, true}; }
};

// A picture the painter tints onto the frame (white text): coverage bytes, 255 = covered, row
// after row from the top. Plain memory, so the same picture comes from SDL_ttf or a glyph atlas.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

// A small scanline rasteriser with exact-area anti-aliasing, drawing straight into a 32-bit
// XRGB framebuffer (the window's own surface). Paths are any polygons, holes included (the
// winding of each contour decides), clipped to the clip rectangle.
class Painter {
public:
    // Rows drawn together: a frame is drawn band by band, each while it is in the cache.
    static constexpr int kBand = 32;

    void Bind(uint32_t* pixels, int width, int height, int pitchPixels);
    void SetClip(int x, int y, int w, int h);
    struct ClipRect {
        int x, y, w, h;
    };
    ClipRect Clip() const { return {clipX0_, clipY0_, clipX1_ - clipX0_, clipY1_ - clipY0_}; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint32_t* Pixels() const { return pixels_; }
    int Pitch() const { return pitch_; }

    void Fill(const std::vector<std::vector<Vec2>>& contours, const Paint& paint);
    void FillConvex(const std::vector<Vec2>& screen, Color color) { Fill({screen}, Paint::Solid(color)); }
    // One outline in local units, each point mapped to the screen as it is kept.
    void Fill(const Affine& m, const std::vector<Vec2>& local, const Paint& paint);
    // The band between two outlines of equal point count (a ring, an arc band), closed or open.
    void FillBand(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color, bool closed);
    // A strip along points with a width (pixels) and colour per point.
    void Strip(const std::vector<Vec2>& points, const std::vector<float>& widths, const std::vector<Color>& colors);
    void FillRect(int x, int y, int w, int h, Color color);  // pixel-aligned, the clip applies
    // A picture tinted into a screen rectangle. `id` names the picture for the frame cache (0:
    // unnamed, never cached).
    void Blit(const Picture* picture, float x0, float y0, float x1, float y1, Color tint, uint64_t id = 0);
    // Opaque rows shading from top through middle to bottom (a backdrop for the price of a clear).
    void FillRowsVertical(int x, int y, int w, int h, Color top, Color middle, Color bottom);

    static std::vector<Vec2> Transform(const Affine& m, const std::vector<Vec2>& local);
    long long PixelsTouched() const { return touched_; }
    void ResetStats() { touched_ = 0; }

    // A frame's draws are kept from BeginFrame to EndFrame and drawn then. The draws that stood
    // still lately (the floor, the table, panels), less any that a moving draw lies under, make
    // a picture that stays in the bound frame; the pixels under the moving draws are kept aside,
    // so a frame with the same still draws puts them back and draws only what moves.
    void BeginFrame();
    void EndFrame();
    void ForgetCache() {
        cached_ = false; lastStill_.clear(); restless_.clear(); frameKnown_ = lastExact_ = false;
        kept_.clear(); keptRuns_ = 0;
        layers_.clear();
    }
    // The bound frame's memory no longer holds what was drawn (the same memory, cleared).
    void ForgetFrame() { frameKnown_ = lastExact_ = false; changes_.whole = true; }
    long long CacheHits() const { return hits_; }
    // Frames drawn only where they differ from the one before.
    long long ChangedRedraws() const { return redraws_; }
    long long CacheBuilds() const { return builds_; }
    // Rectangles' still fills put back from their kept runs.
    long long RunsReused() const { return runsReused_; }

    // Where the bound frame may differ from what it held when the changes were last taken: what
    // a window showing it must take again. `whole`: all of it (another frame, or too much).
    struct Changes {
        bool whole = true;
        std::vector<ClipRect> rects;
    };
    const Changes& Changed() const { return changes_; }
    void TakeChanged() { changes_.whole = false; changes_.rects.clear(); }

    // A scrolled list's draws, between these, are given in the list's own pixels: they land
    // (dx, dy) whole pixels off on the frame, in the clip set when it began. Drawn on one colour,
    // the list is kept as a picture of its own and copied at its offset (ScrollCache.cpp).
    void BeginScrolled(int dx, int dy);
    void EndScrolled();
    bool InScrolled() const { return inScrolled_; }
    int ShiftX() const { return shiftX_; }
    int ShiftY() const { return shiftY_; }
    // Off: lists are drawn anew each frame, as a picture of them would show them.
    void KeepListPictures(bool on) { listPictures_ = on; }
    // Frames that copied a scrolled list from its own picture, and its rows drawn into it.
    long long ScrolledCopies() const { return scrolledCopies_; }
    long long ScrolledRowsDrawn() const { return scrolledRows_; }

private:
    enum class Op : uint8_t { Fill, Rect, Blit, Rows, Scrolled };
    struct Command {
        Op op = Op::Fill;
        int clip[4] = {};
        int top = 0;             // the clip's top as recorded, before a band cuts it
        int left = 0, right = 0; // and its sides, before a redrawn rectangle cuts them
        Paint paint;             // Fill: the paint; Rect: top; Rows: top, bottom
        Color middle;            // Rows
        int rect[4] = {};        // Rect, Rows
        float quad[4] = {};      // Blit
        const Picture* picture = nullptr;
        uint64_t id = 0;
        uint32_t firstPoint = 0, firstContour = 0, contours = 0;
        double area = 0.0;       // pixels it may touch (the bounds)
        bool opaqueCover = false; // an opaque rectangle: what was under it no longer matters
        int bounds[4] = {};      // pixels it may touch: x0, y0, x1, y1 (clipped)
        // In a scrolled list: drawn (dx, dy) off, its rows and columns as drawn whole whatever
        // the clip; `local`: the pixels it may touch in the list's own, unclipped.
        bool scrolled = false;
        int dx = 0, dy = 0;
        int local[4] = {};
        uint32_t layer = 0;      // Scrolled: which list's picture
    };
    struct Box {
        int x0, y0, x1, y1;
    };

    // An opaque draw's pixels that hide what lies under them (Face), and the draws they hide.
    struct Face {
        Box box, clip;
        Box inner;           // where box and clip meet: what it may cover at most
        size_t draw;         // which draw it is
        const Vec2* points;  // a convex outline's, or null for a rectangle
        uint32_t count;
        float turn;
        int dx = 0, dy = 0;  // the outline's offset on the frame (a scrolled list's)
    };
    static constexpr char kHidden = 2;  // in moving_: under a later face
    static constexpr size_t kFaces = 256;
    static float ConvexTurn(const Vec2* points, uint32_t count);
    bool FaceOf(const Command& c, Face& out) const;
    static bool Covers(const Face& f, const int box[4]);
    void MarkHidden();

    // Places where draws changed lately (Restless, NoteChanges).
    struct Restless_ {
        Box box;
        uint64_t lastChange;
    };
    static constexpr uint64_t kRestlessFrames = 90;  // longer than a countdown's second
    static constexpr size_t kRestlessDraws = 64, kRestlessPlaces = 32;
    bool Restless(const Command& c) const;
    void NoteChanges();

    void Place(Command& c, float x0, float y0, float x1, float y1) const;
    void Record(Command c);
    void RecordFill(const Paint& paint, uint32_t firstPoint, uint32_t firstContour);
    void Execute(const Command& c);
    void ExecuteRows(const Command& c, int y0, int y1);
    uint64_t HashOf(const Command& c, uint64_t h) const;
    uint64_t MarkMoving(uint64_t seed);
    long long TilesOf(const std::vector<Box>& boxes, std::vector<uint8_t>& tiles);
    bool RedrawChanged();
    void FinishFrame(const int clip[4]);
    template <class F> void ForTiles(const std::vector<uint8_t>& tiles, int y0, int y1, F f) const;
    void SaveUnder(int y0, int y1);
    void RestoreUnder(int y0, int y1);
    void RedrawUnder(int y0, int y1);
    void NoteChanged(const Box& b);
    void NoteChangedTiles(const std::vector<uint8_t>& tiles);

    // `top`, `left` and `right`: the clip as recorded, so that rows and columns cut out of a
    // draw come out as drawing it whole gives them.
    void Raster(const Vec2* points, const uint32_t* sizes, size_t contours, const Paint& paint, int top, int left, int right);
    void DoFillRect(int x, int y, int w, int h, Color color);
    void DoBlit(const Picture* picture, float x0, float y0, float x1, float y1, Color tint);
    void DoRows(int x, int y, int w, int h, Color top, Color middle, Color bottom);
    struct Ink;
    void Composite(int y, int x0, int x1, int from, int to, const float* coverage, uint64_t touched, int shift, const Ink& ink);

    // A row of the bound pixels, `origin` columns and rows in (a scrolled list's draws).
    uint32_t* Row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y + originY_) * pitch_ + originX_; }
    static uint32_t SolidPixel(Color c);

    // Scrolled lists (ScrollCache.cpp): the draws of each this frame, and the pictures kept.
    struct ScrolledRun {
        size_t first, end;
        Box view;
        int dx, dy;
    };
    struct ScrollLayer {
        Box view{};            // where it shows on the frame
        Box extent{};          // the list's pixels held, in its own
        uint32_t ground = 0;   // the one colour under it
        std::vector<uint32_t> pixels;
        std::vector<uint64_t> hashes;  // its draws as drawn into it, in order
        std::vector<Box> boxes;
        uint64_t key = 0;
        bool used = false;
        // Since the frame before: its offset then, and where its pixels changed (all: moved).
        int dx = 0, dy = 0;
        uint64_t frame = 0;
        bool moved = true;
        std::vector<Box> changed;
    };
    static constexpr size_t kScrollLayers = 2;
    static constexpr uint64_t kLayerKeptFrames = 120;
    void CollapseScrolled();
    bool GroundOf(const ScrolledRun& run, uint32_t& ground) const;
    bool RingAround(const Command& c, const Box& box) const;
    bool Reaches(const Command& c, const Box& box) const;
    bool UpdateLayer(ScrollLayer& layer, const ScrolledRun& run, uint32_t ground);
    void DrawIntoLayer(ScrollLayer& layer, const ScrolledRun& run, const Box& box);
    uint64_t LocalHash(const Command& c) const;
    static uint64_t MixHash(uint64_t h, uint64_t v);
    void CopyLayer(const Command& c);
    void SplitAtLists(std::vector<Box>& rects) const;
    void LiftLists(std::vector<Box>& changed, std::vector<Box>& lists) const;

    // A still fill's (or backdrop's) pixels as runs along its rows, kept while it stays (PainterRuns.cpp): a
    // rectangle redrawn over it puts them back without walking its edges again.
    struct Run {
        int32_t x0, x1;
        uint32_t rgb;    // the row's colour, channels in place
        uint32_t alpha;  // out of 256, or kSolid: set to the colour
    };
    static constexpr uint32_t kSolid = 0x10000;
    struct KeptRuns {
        uint64_t hash = 0, used = 0;
        int y0 = 0;                  // the row rows[0] starts
        std::vector<uint32_t> rows;  // each row's first run; one more at the end
        std::vector<Run> runs;
    };
    static constexpr size_t kKeptDraws = 160, kKeptRuns = size_t{1} << 17;  // 2 MB at most
    static constexpr uint64_t kKeptFrames = 30;
    void ExecuteKept(const Command& whole, const Command& clipped, uint64_t hash);
    void KeepRun(int y, int x0, int x1, uint32_t rgb, uint32_t alpha);
    void PutRuns(const KeptRuns& k, const int clip[4]);
    void LetKeptGo();
    std::vector<KeptRuns> kept_;
    size_t keptRuns_ = 0;
    KeptRuns* keeping_ = nullptr;  // Composite keeps its runs here instead of drawing them
    std::vector<char> stillDraw_;  // RedrawChanged: each draw, whether it stays as last frame

    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    int originX_ = 0, originY_ = 0;
    int shiftX_ = 0, shiftY_ = 0;
    bool inScrolled_ = false;
    bool listPictures_ = true;
    std::vector<ScrolledRun> runs_;
    std::vector<ScrollLayer> layers_;
    std::vector<Box> layerDirty_, listRects_;
    long long scrolledCopies_ = 0, scrolledRows_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::vector<float> accumulation_;
    std::vector<int> columns_;
    long long touched_ = 0;

    bool recording_ = false;
    std::vector<Command> commands_;
    std::vector<Vec2> points_;
    std::vector<uint32_t> contourSizes_;
    std::vector<uint64_t> hashes_;  // each draw's hash this frame
    // Last frame's draws by hash, with the frames each had stood still (up to a limit): a draw
    // that comes or goes leaves the others' counts alone.
    std::vector<std::pair<uint64_t, int>> lastStill_;
    bool cached_ = false;
    uint64_t cacheKey_ = 0;  // the draws in the picture, in order
    std::vector<char> moving_;
    std::vector<Face> faces_;
    std::vector<Restless_> restless_;
    // The visible draws of this frame and the last (RedrawChanged), and what it works with.
    struct Drawn {
        uint64_t hash;
        Box box;
    };
    std::vector<Drawn> drawn_, lastDrawn_;
    bool lastExact_ = false;  // the bound frame holds last frame as drawn, nothing since
    std::vector<uint32_t> orderNow_, orderLast_;
    std::vector<char> stays_, stayed_;
    std::vector<Box> changedBoxes_;
    std::vector<uint8_t> dirty_;
    std::vector<Box> dirtyRects_;
    long long redraws_ = 0;
    std::vector<char> changed_;  // this frame: new, or still until a mover reached it
    std::vector<int> stillFor_;
    uint64_t frame_ = 0;
    long long hits_ = 0, builds_ = 0, runsReused_ = 0;
    // What the bound frame holds since the last EndFrame: the picture, with the moving draws
    // over these tiles (their pixels before kept in under_), unless something was drawn
    // there since or another frame was bound.
    bool frameKnown_ = false;
    const uint32_t* knownPixels_ = nullptr;
    int knownPitch_ = 0, knownWidth_ = 0, knownHeight_ = 0;
    std::vector<Box> drawnNow_;
    static constexpr int kTile = 8;  // what is kept from under the moving draws: whole tiles
    int tilesX_ = 0;
    std::vector<uint8_t> tiles_, lastTiles_;  // the tiles under the moving draws, this and last frame
    std::vector<uint32_t> under_, lastUnder_; // the picture's pixels in them
    size_t underAt_ = 0;  // how far RestoreUnder has come through lastUnder_
    Changes changes_;
    static constexpr size_t kChangedRects = 48;  // beyond it, their bounds
};

}  // namespace desktop
