// The painter's frame cache: draws are kept for the frame, hashed, and those that stood still
// (and meet no moving draw after them) are kept as a picture to start the next frame from.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Painter.h"

namespace desktop {

namespace {

// Frames a draw must stand still before it goes into the picture.
constexpr int kSettle = 2;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}
uint64_t Mix(uint64_t h, float v) { return Mix(h, static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
uint64_t Mix(uint64_t h, const Color& c) { return Mix(Mix(Mix(Mix(h, c.r), c.g), c.b), c.a); }

double ClippedArea(float x0, float y0, float x1, float y1, const int clip[4]) {
    const double w = std::min<double>(x1, clip[2]) - std::max<double>(x0, clip[0]);
    const double h = std::min<double>(y1, clip[3]) - std::max<double>(y0, clip[1]);
    return w > 0 && h > 0 ? w * h : 0.0;
}

// A generous box around what a draw may touch (anti-aliased edges reach a pixel past the bounds).
void SetBounds(int out[4], float x0, float y0, float x1, float y1, const int clip[4]) {
    auto lo = [](float v, int c) { return std::max(c, std::isfinite(v) ? static_cast<int>(std::max(std::floor(v), -1e8f)) - 1 : c); };
    auto hi = [](float v, int c) { return std::min(c, std::isfinite(v) ? static_cast<int>(std::min(std::ceil(v), 1e8f)) + 2 : c); };
    out[0] = lo(x0, clip[0]); out[1] = lo(y0, clip[1]);
    out[2] = hi(x1, clip[2]); out[3] = hi(y1, clip[3]);
}

}  // namespace

uint64_t Painter::MixHash(uint64_t h, uint64_t v) { return Mix(h, v); }

void Painter::Fill(const std::vector<std::vector<Vec2>>& contours, const Paint& paint) {
    if (!pixels_ || (paint.top.a <= 0.003f && paint.bottom.a <= 0.003f)) return;
    const uint32_t firstPoint = static_cast<uint32_t>(points_.size()), firstContour = static_cast<uint32_t>(contourSizes_.size());
    for (const auto& contour : contours) {
        points_.insert(points_.end(), contour.begin(), contour.end());
        contourSizes_.push_back(static_cast<uint32_t>(contour.size()));
    }
    RecordFill(paint, firstPoint, firstContour);
}

void Painter::Fill(const Affine& m, const std::vector<Vec2>& local, const Paint& paint) {
    if (!pixels_ || (paint.top.a <= 0.003f && paint.bottom.a <= 0.003f)) return;
    const uint32_t firstPoint = static_cast<uint32_t>(points_.size()), firstContour = static_cast<uint32_t>(contourSizes_.size());
    for (const Vec2 p : local) points_.push_back(m.Apply(p));
    contourSizes_.push_back(static_cast<uint32_t>(local.size()));
    RecordFill(paint, firstPoint, firstContour);
}

// The outlines from firstPoint and firstContour on, just added, as one fill.
void Painter::RecordFill(const Paint& paint, uint32_t firstPoint, uint32_t firstContour) {
    Command c;
    c.op = Op::Fill;
    c.paint = paint;
    c.firstPoint = firstPoint;
    c.firstContour = firstContour;
    c.contours = static_cast<uint32_t>(contourSizes_.size() - firstContour);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (size_t i = firstPoint; i < points_.size(); ++i) {
        const Vec2 p = points_[i];
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    Place(c, minX, minY, maxX, maxY);
    Record(c);
}

void Painter::FillRect(int x, int y, int w, int h, Color color) {
    if (!pixels_) return;
    Command c;
    c.op = Op::Rect;
    c.paint = Paint::Solid(color);
    c.rect[0] = x; c.rect[1] = y; c.rect[2] = w; c.rect[3] = h;
    Place(c, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h));
    c.opaqueCover = color.a >= 1.0f;
    Record(c);
}

void Painter::FillRowsVertical(int x, int y, int w, int h, Color top, Color middle, Color bottom) {
    if (!pixels_) return;
    Command c;
    c.op = Op::Rows;
    c.paint = Paint::Vertical(top, bottom, 0.0f, 0.0f);
    c.middle = middle;
    c.rect[0] = x; c.rect[1] = y; c.rect[2] = w; c.rect[3] = h;
    Place(c, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h));
    c.opaqueCover = true;
    Record(c);
}

void Painter::Blit(const Picture* picture, float x0, float y0, float x1, float y1, Color tint, uint64_t id) {
    if (!pixels_ || !picture || picture->width <= 0 || picture->height <= 0 || x1 <= x0 || y1 <= y0 || tint.a <= 0.003f) return;
    Command c;
    c.op = Op::Blit;
    c.paint = Paint::Solid(tint);
    c.quad[0] = x0; c.quad[1] = y0; c.quad[2] = x1; c.quad[3] = y1;
    c.picture = picture;
    c.id = id;
    Place(c, x0, y0, x1, y1);
    Record(c);
}

// Where a draw from (x0, y0) to (x1, y1) lands: a scrolled list's are given in its own pixels.
void Painter::Place(Command& c, float x0, float y0, float x1, float y1) const {
    const float dx = static_cast<float>(shiftX_), dy = static_cast<float>(shiftY_);
    const int clip[4] = {clipX0_, clipY0_, clipX1_, clipY1_};
    c.area = ClippedArea(x0 + dx, y0 + dy, x1 + dx, y1 + dy, clip);
    const int local[4] = {clipX0_ - shiftX_, clipY0_ - shiftY_, clipX1_ - shiftX_, clipY1_ - shiftY_};
    SetBounds(c.bounds, x0, y0, x1, y1, local);
    c.bounds[0] += shiftX_; c.bounds[2] += shiftX_;
    c.bounds[1] += shiftY_; c.bounds[3] += shiftY_;
    if (!inScrolled_) return;
    c.scrolled = true;
    c.dx = shiftX_;
    c.dy = shiftY_;
    constexpr int kFar = 1 << 24;
    const int unclipped[4] = {-kFar, -kFar, kFar, kFar};
    SetBounds(c.local, x0, y0, x1, y1, unclipped);
}

void Painter::Record(Command c) {
    c.clip[0] = clipX0_; c.clip[1] = clipY0_; c.clip[2] = clipX1_; c.clip[3] = clipY1_;
    c.top = clipY0_;
    c.left = clipX0_;
    c.right = clipX1_;
    if (recording_) {
        // What touches no pixel (clipped away) is not kept: it would only count as moving.
        if (c.bounds[0] < c.bounds[2] && c.bounds[1] < c.bounds[3]) commands_.push_back(c);
        else if (c.op == Op::Fill) {
            points_.resize(c.firstPoint);
            contourSizes_.resize(c.firstContour);
        }
        return;
    }
    Execute(c);
    NoteChanged({c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]});
    frameKnown_ = lastExact_ = false;  // drawn outside a frame (the pause veil): the frame's memory is off
    points_.resize(c.firstPoint);
    contourSizes_.resize(c.firstContour);
}

void Painter::Execute(const Command& c) {
    // A scrolled list's draw: in its own pixels, cut by the clip there, summed whatever the clip.
    originX_ = c.dx;
    originY_ = c.dy;
    clipX0_ = c.clip[0] - c.dx; clipY0_ = c.clip[1] - c.dy; clipX1_ = c.clip[2] - c.dx; clipY1_ = c.clip[3] - c.dy;
    constexpr int kNear = -(1 << 30), kFar = 1 << 30;
    switch (c.op) {
    case Op::Fill:
        Raster(points_.data() + c.firstPoint, contourSizes_.data() + c.firstContour, c.contours, c.paint,
               c.scrolled ? kNear : c.top, c.scrolled ? kNear : c.left, c.scrolled ? kFar : c.right);
        break;
    case Op::Scrolled: CopyLayer(c); break;
    case Op::Rect: DoFillRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.paint.top); break;
    case Op::Rows: DoRows(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.paint.top, c.middle, c.paint.bottom); break;
    case Op::Blit: DoBlit(c.picture, c.quad[0], c.quad[1], c.quad[2], c.quad[3], c.paint.top); break;
    }
    originX_ = originY_ = 0;
    clipX0_ = c.clip[0]; clipY0_ = c.clip[1]; clipX1_ = c.clip[2]; clipY1_ = c.clip[3];
}

// The rows [y0, y1) of a draw, as drawing it whole gives them.
void Painter::ExecuteRows(const Command& c, int y0, int y1) {
    if (c.bounds[1] >= y1 || c.bounds[3] <= y0) return;
    Command rows = c;
    rows.clip[1] = std::max(c.clip[1], y0);
    rows.clip[3] = std::min(c.clip[3], y1);
    if (rows.clip[1] < rows.clip[3]) Execute(rows);
}

uint64_t Painter::HashOf(const Command& c, uint64_t h) const {
    h = Mix(h, static_cast<uint64_t>(c.op));
    for (int v : c.clip) h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
    if (c.scrolled || c.op == Op::Scrolled) h = Mix(Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(c.dx))), static_cast<uint64_t>(static_cast<uint32_t>(c.dy)));
    h = Mix(Mix(h, c.paint.top), c.paint.bottom);
    switch (c.op) {
    case Op::Fill: {
        h = Mix(Mix(Mix(h, c.paint.yTop), c.paint.yBottom), static_cast<uint64_t>(c.paint.gradient));
        const Vec2* p = points_.data() + c.firstPoint;
        for (uint32_t k = 0; k < c.contours; ++k) {
            const uint32_t n = contourSizes_[c.firstContour + k];
            h = Mix(h, static_cast<uint64_t>(n));
            for (uint32_t i = 0; i < n; ++i, ++p) h = Mix(h, (static_cast<uint64_t>(std::bit_cast<uint32_t>(p->x)) << 32) | std::bit_cast<uint32_t>(p->y));
        }
        break;
    }
    case Op::Rows: h = Mix(h, c.middle); [[fallthrough]];
    case Op::Rect:
        for (int v : c.rect) h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
        break;
    case Op::Blit:
        for (float v : c.quad) h = Mix(h, v);
        // An unnamed picture may change under the same address: never the same twice.
        h = Mix(h, c.id ? c.id : ~frame_);
        break;
    case Op::Scrolled: h = Mix(h, c.id); break;  // the list's draws
    }
    return h;
}

void Painter::BeginFrame() {
    recording_ = true;
    runs_.clear();
    ++frame_;
}

static bool Overlap(const int a[4], const int b[4]) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

// Convex: every corner turns the same way (the sign: 1 or -1), or goes straight on (within
// rounding: a dent that small stays well inside the pixel's margin that Covers keeps from the
// edges). 0: not convex.
float Painter::ConvexTurn(const Vec2* p, uint32_t n) {
    float turn = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % n], d = p[(i + 2) % n];
        const Vec2 e0 = b - a, e1 = d - b;
        const float cross = e0.x * e1.y - e0.y * e1.x;
        if (!std::isfinite(cross)) return 0.0f;
        if (std::fabs(cross) <= 1e-4f * std::sqrt((e0.x * e0.x + e0.y * e0.y) * (e1.x * e1.x + e1.y * e1.y))) continue;
        if (turn == 0.0f) turn = cross > 0.0f ? 1.0f : -1.0f;
        else if (cross * turn < 0.0f) return 0.0f;
    }
    return turn;
}

// The pixels a draw sets to one opaque colour, whatever lay under them: an opaque rectangle's
// within its clip, or a convex opaque fill's inside, a pixel clear of its edges (where the
// coverage is whole).
bool Painter::FaceOf(const Command& c, Face& out) const {
    out.clip = {c.clip[0], c.clip[1], c.clip[2], c.clip[3]};
    out.points = nullptr;
    out.dx = c.scrolled ? c.dx : 0;
    out.dy = c.scrolled ? c.dy : 0;
    if (c.opaqueCover) {
        const int x = c.rect[0] + out.dx, y = c.rect[1] + out.dy;
        out.box = {std::max(x, c.clip[0]), std::max(y, c.clip[1]), std::min(x + c.rect[2], c.clip[2]), std::min(y + c.rect[3], c.clip[3])};
        return out.box.x0 < out.box.x1 && out.box.y0 < out.box.y1;
    }
    if (c.op != Op::Fill || c.contours != 1 || c.paint.top.a < 1.0f || (c.paint.gradient && c.paint.bottom.a < 1.0f)) return false;
    const uint32_t n = contourSizes_[c.firstContour];
    if (n < 3 || c.area < 256.0) return false;
    const Vec2* p = points_.data() + c.firstPoint;
    const float turn = ConvexTurn(p, n);
    if (turn == 0.0f) return false;
    out.points = p;
    out.count = n;
    out.turn = turn;
    out.box = {c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]};
    return true;
}

// Whether the face sets every pixel of the box.
bool Painter::Covers(const Face& f, const int b[4]) {
    if (b[0] < f.inner.x0 || b[1] < f.inner.y0 || b[2] > f.inner.x1 || b[3] > f.inner.y1) return false;
    if (!f.points) return true;
    // Each corner of the box at least a pixel inside every edge.
    const float x0 = static_cast<float>(b[0] - f.dx), y0 = static_cast<float>(b[1] - f.dy);
    const float x1 = static_cast<float>(b[2] - f.dx), y1 = static_cast<float>(b[3] - f.dy);
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (uint32_t i = 0; i < f.count; ++i) {
        const Vec2 a = f.points[i], e = f.points[(i + 1) % f.count] - a;
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        if (length == 0.0f) continue;
        for (const Vec2 q : corners)
            if (f.turn * (e.x * (q.y - a.y) - e.y * (q.x - a.x)) < length) return false;
    }
    return true;
}

// Draws wholly under a later opaque face count for nothing: never drawn, never in the picture,
// and what moves under a panel leaves the panel and what lies over it still.
void Painter::MarkHidden() {
    faces_.clear();
    for (size_t i = commands_.size(); i-- > 0;) {
        const Command& c = commands_[i];
        if (c.bounds[0] < c.bounds[2] && c.bounds[1] < c.bounds[3])
            for (const Face& f : faces_)
                if (Covers(f, c.bounds)) { moving_[i] = kHidden; break; }
        Face f;
        if (moving_[i] != kHidden && faces_.size() < kFaces && FaceOf(c, f)) {
            f.inner = {std::max(f.clip.x0, f.box.x0), std::max(f.clip.y0, f.box.y0), std::min(f.clip.x1, f.box.x1), std::min(f.clip.y1, f.box.y1)};
            f.draw = i;
            faces_.push_back(f);
        }
    }
}

// Whether a draw lies wholly where something changed lately (a countdown's text, a figure
// easing into place by fractions of a pixel): it stays out of the picture while things keep
// changing there, instead of joining it between changes and leaving it again.
bool Painter::Restless(const Command& c) const {
    for (const Restless_& r : restless_)
        if (c.bounds[0] >= r.box.x0 && c.bounds[1] >= r.box.y0 && c.bounds[2] <= r.box.x1 && c.bounds[3] <= r.box.y1) return true;
    return false;
}

// Where the draws that changed this frame lie (new ones, and still ones a mover now reaches),
// unless much of the frame changed (a screen opening): each joins the place it overlaps, or
// makes a new one.
void Painter::NoteChanges() {
    // Places are let go together with those nearly as quiet: each let go makes a new picture,
    // so the rows of a list that opened one after another go in one.
    const bool due = std::any_of(restless_.begin(), restless_.end(), [this](const Restless_& r) { return frame_ - r.lastChange > kRestlessFrames; });
    if (due)
        restless_.erase(std::remove_if(restless_.begin(), restless_.end(),
                                       [this](const Restless_& r) { return 4 * (frame_ - r.lastChange) > 3 * kRestlessFrames; }),
                        restless_.end());
    size_t fresh = 0;
    double area = 0.0;
    for (size_t i = 0; i < commands_.size(); ++i)
        if (changed_[i]) { ++fresh; area += commands_[i].area; }
    const double frameArea = static_cast<double>(width_) * height_;
    if (fresh == 0 || fresh > kRestlessDraws || area * 2.0 > frameArea) return;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (!changed_[i] || c.bounds[0] >= c.bounds[2] || c.bounds[1] >= c.bounds[3]) continue;
        const Box b{c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]};
        auto it = std::find_if(restless_.begin(), restless_.end(), [&](const Restless_& r) {
            return b.x0 < r.box.x1 && r.box.x0 < b.x1 && b.y0 < r.box.y1 && r.box.y0 < b.y1;
        });
        if (it == restless_.end()) {
            if (restless_.size() >= kRestlessPlaces) continue;
            restless_.push_back({b, frame_});
            continue;
        }
        const Box u{std::min(b.x0, it->box.x0), std::min(b.y0, it->box.y0), std::max(b.x1, it->box.x1), std::max(b.y1, it->box.y1)};
        // A place stays small: what wanders far is moving anyway.
        if (static_cast<double>(u.x1 - u.x0) * (u.y1 - u.y0) * 16.0 > frameArea) continue;
        it->box = u;
        it->lastChange = frame_;
    }
}

// Moving: what changed in the last frames, and whatever is drawn later over a moving draw.
// The rest meets no moving draw after it, so it may be drawn first, as a picture, and the
// moving ones over it. Returns the picture's key: the still draws, in order.
uint64_t Painter::MarkMoving(uint64_t seed) {
    const size_t n = commands_.size();
    stillFor_.assign(n, 0);
    moving_.assign(n, 0);
    MarkHidden();
    for (size_t i = 0; i < n; ++i) {
        // Identical draws are one picture: the least settled of them speaks for all.
        const auto it = std::lower_bound(lastStill_.begin(), lastStill_.end(), std::pair<uint64_t, int>{hashes_[i], -1});
        if (it != lastStill_.end() && it->first == hashes_[i]) stillFor_[i] = std::min(it->second + 1, kSettle);
        // Something that moved lately counts as moving a while: a picture that changes with every
        // blink would be made anew each time.
        if (moving_[i] != kHidden) moving_[i] = stillFor_[i] < kSettle || Restless(commands_[i]);
    }
    drawnNow_.clear();
    changed_.assign(n, 0);
    uint64_t key = seed;
    for (size_t i = 0; i < n; ++i) {
        const Command& c = commands_[i];
        if (moving_[i] == kHidden) continue;  // neither drawn nor in the picture
        changed_[i] = stillFor_[i] == 0;
        if (!moving_[i])
            for (const Box& b : drawnNow_) {
                const int bb[4] = {b.x0, b.y0, b.x1, b.y1};
                if (Overlap(c.bounds, bb)) { moving_[i] = 1; changed_[i] = stillFor_[i] == kSettle; break; }
            }
        if (moving_[i]) {
            stillFor_[i] = std::min(stillFor_[i], kSettle - 1);  // under a mover: it waits too
            if (c.bounds[0] < c.bounds[2] && c.bounds[1] < c.bounds[3]) drawnNow_.push_back({c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]});
        } else {
            key = Mix(key, hashes_[i]);
        }
    }
    NoteChanges();
    lastStill_.resize(n);
    for (size_t i = 0; i < n; ++i) lastStill_[i] = {hashes_[i], stillFor_[i]};
    std::sort(lastStill_.begin(), lastStill_.end());
    return key;
}

// Marks the tiles the boxes touch (nested panels are kept once); returns the pixels they hold.
long long Painter::TilesOf(const std::vector<Box>& boxes, std::vector<uint8_t>& tiles) {
    tilesX_ = (width_ + kTile - 1) / kTile;
    const int tilesY = (height_ + kTile - 1) / kTile;
    tiles.assign(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY), 0);
    for (const Box& b : boxes)
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile; ++ty) {
            uint8_t* row = tiles.data() + static_cast<size_t>(ty) * static_cast<size_t>(tilesX_);
            std::fill(row + b.x0 / kTile, row + (b.x1 - 1) / kTile + 1, uint8_t{1});
        }
    return static_cast<long long>(std::count(tiles.begin(), tiles.end(), uint8_t{1})) * kTile * kTile;
}

// When the bound frame still holds all of last frame, only the tiles where the draws differ
// are drawn again, every draw over them in order: the rest of the frame is as it was. False
// (nothing drawn) when too much changed or the draws that stayed changed order.
bool Painter::RedrawChanged() {
    drawn_.clear();
    for (size_t i = 0; i < commands_.size(); ++i)
        if (moving_[i] != kHidden) drawn_.push_back({hashes_[i], {commands_[i].bounds[0], commands_[i].bounds[1], commands_[i].bounds[2], commands_[i].bounds[3]}});
    const bool same = lastExact_ && knownPixels_ == pixels_ && knownPitch_ == pitch_ && knownWidth_ == width_ && knownHeight_ == height_;
    if (!same) return false;
    // A draw stays when its hash is drawn as often as last frame; the rest changed.
    auto byHash = [](const std::vector<Drawn>& list, std::vector<uint32_t>& order) {
        order.resize(list.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return list[a].hash < list[b].hash; });
    };
    byHash(drawn_, orderNow_);
    byHash(lastDrawn_, orderLast_);
    stays_.assign(drawn_.size(), 0);
    stayed_.assign(lastDrawn_.size(), 0);
    for (size_t a = 0, b = 0; a < orderNow_.size() && b < orderLast_.size();) {
        const uint64_t h = drawn_[orderNow_[a]].hash, g = lastDrawn_[orderLast_[b]].hash;
        if (h < g) { ++a; continue; }
        if (g < h) { ++b; continue; }
        size_t a1 = a, b1 = b;
        while (a1 < orderNow_.size() && drawn_[orderNow_[a1]].hash == h) ++a1;
        while (b1 < orderLast_.size() && lastDrawn_[orderLast_[b1]].hash == h) ++b1;
        if (a1 - a == b1 - b) {
            for (size_t k = a; k < a1; ++k) stays_[orderNow_[k]] = 1;
            for (size_t k = b; k < b1; ++k) stayed_[orderLast_[k]] = 1;
        }
        a = a1;
        b = b1;
    }
    // The draws that stay keep their order, so every tile no changed draw touches is as it was.
    changedBoxes_.clear();
    size_t b = 0;
    for (size_t a = 0; a < drawn_.size(); ++a) {
        if (!stays_[a]) { changedBoxes_.push_back(drawn_[a].box); continue; }
        while (b < lastDrawn_.size() && !stayed_[b]) ++b;
        if (b == lastDrawn_.size() || lastDrawn_[b].hash != drawn_[a].hash) return false;
        ++b;
    }
    for (size_t k = 0; k < lastDrawn_.size(); ++k)
        if (!stayed_[k]) changedBoxes_.push_back(lastDrawn_[k].box);
    stillDraw_.assign(commands_.size(), 0);
    for (size_t i = 0, a = 0; i < commands_.size(); ++i)
        if (moving_[i] != kHidden) stillDraw_[i] = stays_[a++];
    LiftLists(changedBoxes_, listRects_);
    if (TilesOf(changedBoxes_, dirty_) * 2 > static_cast<long long>(width_) * height_) return false;
    // Runs of tiles the rows below continue make one rectangle: each draw over it is drawn once.
    dirtyRects_.clear();
    ForTiles(dirty_, 0, height_, [this](int x0, int x1, int ya, int yb) {
        for (Box& r : dirtyRects_)
            if (r.x0 == x0 && r.x1 == x1 && r.y1 == ya) { r.y1 = yb; return; }
        dirtyRects_.push_back({x0, ya, x1, yb});
    });
    dirtyRects_.insert(dirtyRects_.end(), listRects_.begin(), listRects_.end());
    SplitAtLists(dirtyRects_);
    for (const Box& r : dirtyRects_) {
        // What lies under the last face that covers the whole rectangle is painted over there
        // (a list scrolling on an opaque panel: not the backdrop and the panel's shadow).
        size_t from = 0;
        const int box[4] = {r.x0, r.y0, r.x1, r.y1};
        for (const Face& f : faces_)  // the last draws' first
            if (Covers(f, box)) { from = f.draw; break; }
        for (size_t i = from; i < commands_.size(); ++i) {
            if (moving_[i] == kHidden) continue;
            Command c = commands_[i];
            c.clip[0] = std::max(c.clip[0], r.x0); c.clip[2] = std::min(c.clip[2], r.x1);
            c.clip[1] = std::max(c.clip[1], r.y0); c.clip[3] = std::min(c.clip[3], r.y1);
            if (!(c.clip[0] < c.clip[2] && c.clip[1] < c.clip[3] && c.bounds[0] < c.clip[2] && c.clip[0] < c.bounds[2] &&
                  c.bounds[1] < c.clip[3] && c.clip[1] < c.bounds[3]))
                continue;
            // A scrolled list's runs would lie in its own pixels: drawn as they are.
            if ((c.op == Op::Fill || c.op == Op::Rows) && stillDraw_[i] && !c.scrolled) ExecuteKept(commands_[i], c, hashes_[i]);
            else Execute(c);
        }
    }
    LetKeptGo();
    ++redraws_;
    return true;
}

// Each run of marked tiles in rows [y0, y1), always in the same order: f(x0, x1, ya, yb).
template <class F>
void Painter::ForTiles(const std::vector<uint8_t>& tiles, int y0, int y1, F f) const {
    for (int ty = y0 / kTile; ty * kTile < y1; ++ty) {
        const uint8_t* row = tiles.data() + static_cast<size_t>(ty) * static_cast<size_t>(tilesX_);
        const int ya = std::max(y0, ty * kTile), yb = std::min({y1, ty * kTile + kTile, height_});
        for (int ta = 0; ta < tilesX_;) {
            if (!row[ta]) { ++ta; continue; }
            int tb = ta;
            while (tb < tilesX_ && row[tb]) ++tb;
            f(ta * kTile, std::min(width_, tb * kTile), ya, yb);
            ta = tb;
        }
    }
}

void Painter::SaveUnder(int y0, int y1) {
    if (y0 == 0) under_.clear();
    ForTiles(tiles_, y0, y1, [this](int x0, int x1, int ya, int yb) {
        for (int y = ya; y < yb; ++y) {
            const uint32_t* row = pixels_ + static_cast<size_t>(y) * pitch_;
            under_.insert(under_.end(), row + x0, row + x1);
        }
    });
}

void Painter::RestoreUnder(int y0, int y1) {
    if (y0 == 0) underAt_ = 0;
    ForTiles(lastTiles_, y0, y1, [this](int x0, int x1, int ya, int yb) {
        for (int y = ya; y < yb; ++y) {
            std::memcpy(pixels_ + static_cast<size_t>(y) * pitch_ + x0, lastUnder_.data() + underAt_,
                        static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            underAt_ += static_cast<size_t>(x1 - x0);
        }
        touched_ += static_cast<long long>(x1 - x0) * (yb - ya);
    });
}

void Painter::RedrawUnder(int y0, int y1) {
    ForTiles(lastTiles_, y0, y1, [this](int x0, int x1, int ya, int yb) {
        for (size_t i = 0; i < commands_.size(); ++i)
            if (!moving_[i]) {
                Command c = commands_[i];
                c.clip[0] = std::max(c.clip[0], x0); c.clip[2] = std::min(c.clip[2], x1);
                c.clip[1] = std::max(c.clip[1], ya); c.clip[3] = std::min(c.clip[3], yb);
                if (c.clip[0] < c.clip[2] && c.clip[1] < c.clip[3]) Execute(c);
            }
    });
}

void Painter::EndFrame() {
    recording_ = false;
    const int clip[4] = {clipX0_, clipY0_, clipX1_, clipY1_};
    CollapseScrolled();
    const size_t n = commands_.size();
    const uint64_t seed = Mix(Mix(0x6a09e667f3bcc909ull, static_cast<uint64_t>(width_)), static_cast<uint64_t>(height_));
    hashes_.resize(n);
    for (size_t i = 0; i < n; ++i) hashes_[i] = HashOf(commands_[i], seed);
    const uint64_t key = MarkMoving(seed);
    if (RedrawChanged()) {
        for (const Box& r : dirtyRects_) NoteChanged(r);
        frameKnown_ = false;  // the picture's pixels under the moving draws are not kept
        FinishFrame(clip);
        return;
    }

    // The picture may not depend on what the frame held before: it starts with opaque
    // rectangles over all of it (the backdrop and the bars beside it), standing still.
    const double frameArea = static_cast<double>(width_) * height_;
    bool covered = false;
    double cover = 0.0;
    for (size_t i = 0; i < n && commands_[i].opaqueCover && !moving_[i]; ++i)
        if ((cover += commands_[i].area) >= frameArea) { covered = true; break; }

    // The frame still holds the picture, with last frame's moving draws over it.
    const bool known = frameKnown_ && knownPixels_ == pixels_ && knownPitch_ == pitch_ && knownWidth_ == width_ &&
                       knownHeight_ == height_;
    const bool hit = cached_ && known && key == cacheKey_;
    if (hit) {
        // Last frame's spans and pixels, to put back before this frame's take their place.
        lastTiles_.swap(tiles_);
        lastUnder_.swap(under_);
        ++hits_;
    }
    // A picture of opaque rectangles alone (the backdrop) is drawn again under the moving draws
    // for less than keeping it; otherwise what is kept aside stays small: a veil over
    // everything is drawn anew while it fades.
    bool plain = true;
    for (size_t i = 0; i < n && plain; ++i) plain = moving_[i] || commands_[i].opaqueCover;
    const bool smallUnder = TilesOf(drawnNow_, tiles_) * 3 <= static_cast<long long>(width_) * height_ || plain;
    const bool build = !hit && covered && smallUnder;
    if (build) {
        cached_ = true;
        cacheKey_ = key;
        ++builds_;
    }
    const bool fromPicture = hit || build;  // the moving draws go over the picture
    const bool keep = fromPicture && smallUnder;
    for (int y0 = 0; y0 < height_; y0 += kBand) {
        const int y1 = std::min(height_, y0 + kBand);
        if (hit && plain) RedrawUnder(y0, y1);
        else if (hit) RestoreUnder(y0, y1);
        if (build)
            for (size_t i = 0; i < n; ++i)
                if (!moving_[i]) ExecuteRows(commands_[i], y0, y1);
        if (keep && !plain) SaveUnder(y0, y1);
        for (size_t i = 0; i < n; ++i)
            if ((!fromPicture || moving_[i]) && moving_[i] != kHidden) ExecuteRows(commands_[i], y0, y1);
    }
    if (hit) {
        // Last frame's moving draws gave way to the picture, this frame's went over it.
        NoteChangedTiles(lastTiles_);
        NoteChangedTiles(tiles_);
    } else {
        changes_.whole = true;
    }
    frameKnown_ = keep;
    FinishFrame(clip);
}

void Painter::NoteChanged(const Box& box) {
    const Box b{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width_), std::min(box.y1, height_)};
    if (changes_.whole || b.x0 >= b.x1 || b.y0 >= b.y1) return;
    std::vector<ClipRect>& rects = changes_.rects;
    for (ClipRect& r : rects) {
        if (b.x0 >= r.x && b.x1 <= r.x + r.w && b.y0 >= r.y && b.y1 <= r.y + r.h) return;
        if (r.x == b.x0 && r.w == b.x1 - b.x0 && r.y + r.h == b.y0) {  // the rows below a run of tiles
            r.h = b.y1 - r.y;
            return;
        }
    }
    rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    if (rects.size() <= kChangedRects) return;
    // Too many to take one by one: their bounds.
    ClipRect all = rects.front();
    for (const ClipRect& r : rects) {
        const int x1 = std::max(all.x + all.w, r.x + r.w), y1 = std::max(all.y + all.h, r.y + r.h);
        all.x = std::min(all.x, r.x);
        all.y = std::min(all.y, r.y);
        all.w = x1 - all.x;
        all.h = y1 - all.y;
    }
    rects.assign(1, all);
}

void Painter::NoteChangedTiles(const std::vector<uint8_t>& tiles) {
    if (tiles.size() != static_cast<size_t>(tilesX_) * static_cast<size_t>((height_ + kTile - 1) / kTile)) {
        changes_.whole = true;
        return;
    }
    ForTiles(tiles, 0, height_, [this](int x0, int x1, int ya, int yb) { NoteChanged({x0, ya, x1, yb}); });
}

void Painter::FinishFrame(const int clip[4]) {
    lastExact_ = true;
    lastDrawn_.swap(drawn_);
    knownPixels_ = pixels_;
    knownPitch_ = pitch_;
    knownWidth_ = width_;
    knownHeight_ = height_;
    commands_.clear();
    points_.clear();
    contourSizes_.clear();
    clipX0_ = clip[0]; clipY0_ = clip[1]; clipX1_ = clip[2]; clipY1_ = clip[3];
}

}  // namespace desktop
