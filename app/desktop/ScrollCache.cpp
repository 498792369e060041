// A scrolled list on one colour is kept as a picture of its own, in the list's pixels: a frame
// copies it at the list's offset (a row copy) and draws into it only the rows that changed or
// came into view. Drawing the list's draws anew over the same colour gives the same pixels:
// a scrolled draw's coverage does not depend on its clip, and the offset is whole pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <cstdlib>

#include "Painter.h"

namespace desktop {

namespace {

bool Meet(const int a[4], const int b[4]) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

// Lists wider or taller than this are drawn as they are (the picture would cost more than it saves).
constexpr long long kMostLayerPixels = 4096LL * 4096LL;

}  // namespace

void Painter::BeginScrolled(int dx, int dy) {
    if (inScrolled_) return;  // a list in a list: drawn with the outer one's offset
    inScrolled_ = true;
    shiftX_ = dx;
    shiftY_ = dy;
    if (recording_) runs_.push_back({commands_.size(), commands_.size(), {clipX0_, clipY0_, clipX1_, clipY1_}, dx, dy});
}

void Painter::EndScrolled() {
    if (!inScrolled_) return;
    inScrolled_ = false;
    shiftX_ = shiftY_ = 0;
    if (recording_ && !runs_.empty()) runs_.back().end = commands_.size();
}

uint64_t Painter::LocalHash(const Command& c) const {
    Command k = c;
    std::fill(std::begin(k.clip), std::end(k.clip), 0);
    k.dx = k.dy = 0;
    k.scrolled = false;
    return HashOf(k, 0x510e527fade682d1ull);
}

// Whether a fill's pixels, as the rasteriser takes them from its points, reach the box (its
// bounds are a little generous: a shadow above a list would seem to reach into it).
bool Painter::Reaches(const Command& c, const Box& box) const {
    if (c.op != Op::Fill) return true;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    uint32_t total = 0;
    for (uint32_t k = 0; k < c.contours; ++k) total += contourSizes_[c.firstContour + k];
    for (uint32_t i = 0; i < total; ++i) {
        const Vec2 p = points_[c.firstPoint + i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return true;
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    const float dx = static_cast<float>(c.scrolled ? c.dx : 0), dy = static_cast<float>(c.scrolled ? c.dy : 0);
    const double x0 = std::floor(minX + dx), x1 = std::ceil(maxX + dx) + 1.0, y0 = std::floor(minY + dy), y1 = std::ceil(maxY + dy);
    return x0 < box.x1 && box.x0 < x1 && y0 < box.y1 && box.y0 < y1;
}

// Whether the draw is a ring whose hole holds the box (a panel's outline around its list):
// two convex outlines wound opposite ways, the box a pixel inside both, where they cancel.
bool Painter::RingAround(const Command& c, const Box& box) const {
    if (c.op != Op::Fill || c.contours != 2) return false;
    const int b[4] = {box.x0, box.y0, box.x1, box.y1};
    const Vec2* p = points_.data() + c.firstPoint;
    float turns[2];
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t n = contourSizes_[c.firstContour + k];
        Face f{};
        f.inner = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
        f.points = p;
        f.count = n;
        f.turn = turns[k] = n >= 3 ? ConvexTurn(p, n) : 0.0f;
        if (f.turn == 0.0f || !Covers(f, b)) return false;
        p += n;
    }
    return turns[0] != turns[1];
}

// The colour every pixel of the list's view holds before the list: the last draw there before
// it is an opaque face of one colour over all of the view.
bool Painter::GroundOf(const ScrolledRun& run, uint32_t& ground) const {
    const int view[4] = {run.view.x0, run.view.y0, run.view.x1, run.view.y1};
    for (size_t j = run.first; j-- > 0;) {
        const Command& c = commands_[j];
        if (!Meet(c.bounds, view) || !Reaches(c, run.view) || RingAround(c, run.view)) continue;
        Face f;
        if (c.op == Op::Rows || c.op == Op::Scrolled || !FaceOf(c, f)) return false;
        const bool oneColour = !c.paint.gradient || (c.paint.top.r == c.paint.bottom.r && c.paint.top.g == c.paint.bottom.g &&
                                                     c.paint.top.b == c.paint.bottom.b && c.paint.top.a == c.paint.bottom.a);
        f.inner = {std::max(f.clip.x0, f.box.x0), std::max(f.clip.y0, f.box.y0), std::min(f.clip.x1, f.box.x1), std::min(f.clip.y1, f.box.y1)};
        if (!oneColour || !Covers(f, view)) return false;
        ground = SolidPixel(c.paint.top);
        return true;
    }
    return false;
}

// The list's draws over its colour in the box (the list's pixels) of its picture.
void Painter::DrawIntoLayer(ScrollLayer& layer, const ScrolledRun& run, const Box& box) {
    const Box& e = layer.extent;
    const int w = e.x1 - e.x0;
    uint32_t* const frame = pixels_;
    const int framePitch = pitch_;
    pixels_ = layer.pixels.data();
    pitch_ = w;
    const int b[4] = {box.x0, box.y0, box.x1, box.y1};
    // From the last of its draws that covers the box with one colour (a row's card), else the list's colour.
    size_t from = run.first;
    for (size_t i = run.end; i-- > run.first;) {
        const Command& c = commands_[i];
        Face f;
        if (!Meet(c.local, b) || !FaceOf(c, f)) continue;
        f.inner = c.opaqueCover ? Box{c.rect[0], c.rect[1], c.rect[0] + c.rect[2], c.rect[1] + c.rect[3]}
                                : Box{c.local[0], c.local[1], c.local[2], c.local[3]};
        f.dx = f.dy = 0;
        if (Covers(f, b)) {
            from = i;
            break;
        }
    }
    if (from == run.first)
        for (int y = box.y0; y < box.y1; ++y) {
            uint32_t* row = pixels_ + static_cast<size_t>(y - e.y0) * static_cast<size_t>(w);
            std::fill(row + (box.x0 - e.x0), row + (box.x1 - e.x0), layer.ground);
        }
    for (size_t i = from; i < run.end; ++i) {
        const Command& c = commands_[i];
        if (!Meet(c.local, b)) continue;
        Command into = c;
        into.dx = -e.x0;
        into.dy = -e.y0;
        into.clip[0] = box.x0 - e.x0; into.clip[1] = box.y0 - e.y0;
        into.clip[2] = box.x1 - e.x0; into.clip[3] = box.y1 - e.y0;
        Execute(into);
    }
    pixels_ = frame;
    pitch_ = framePitch;
    scrolledRows_ += box.y1 - box.y0;
}

// Brings the list's picture up to this frame's draws: the rows come into view, and where draws
// changed (by their order: a row that comes or goes, or changes, leaves the rest as they were).
bool Painter::UpdateLayer(ScrollLayer& layer, const ScrolledRun& run, uint32_t ground) {
    const Box window{run.view.x0 - run.dx, run.view.y0 - run.dy, run.view.x1 - run.dx, run.view.y1 - run.dy};
    const int w = window.x1 - window.x0, h = window.y1 - window.y0;
    const int margin = std::max(4 * kTile, h / 8);  // held beyond the view, so that most frames scroll within it
    if (static_cast<long long>(w) * (h + 2 * margin) > kMostLayerPixels) return false;
    std::vector<uint64_t> hashes;
    std::vector<Box> boxes;
    hashes.reserve(run.end - run.first);
    boxes.reserve(run.end - run.first);
    for (size_t i = run.first; i < run.end; ++i) {
        const Command& c = commands_[i];
        hashes.push_back(LocalHash(c));
        boxes.push_back({c.local[0], c.local[1], c.local[2], c.local[3]});
    }
    layerDirty_.clear();
    Box& e = layer.extent;
    const bool sameFrame = !layer.pixels.empty() && layer.ground == ground && e.x0 == window.x0 && e.x1 == window.x1;
    bool whole = !sameFrame;
    if (sameFrame && (window.y0 < e.y0 || window.y1 > e.y1)) {
        // Scrolled beyond what it holds: the rows it keeps move up or down, the rest are drawn.
        const int rows = e.y1 - e.y0;
        const Box next{window.x0, window.y0 - margin, window.x1, window.y0 - margin + rows};
        const int d = next.y0 - e.y0;
        if (rows != h + 2 * margin || std::abs(d) >= rows) {
            whole = true;
        } else {
            uint32_t* p = layer.pixels.data();
            const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint32_t);
            if (d > 0) std::memmove(p, p + static_cast<size_t>(d) * static_cast<size_t>(w), static_cast<size_t>(rows - d) * rowBytes);
            else std::memmove(p + static_cast<size_t>(-d) * static_cast<size_t>(w), p, static_cast<size_t>(rows + d) * rowBytes);
            layerDirty_.push_back(d > 0 ? Box{next.x0, e.y1, next.x1, next.y1} : Box{next.x0, next.y0, next.x1, e.y0});
            e = next;
        }
    }
    if (whole) {
        e = {window.x0, window.y0 - margin, window.x1, window.y1 + margin};
        layer.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(e.y1 - e.y0), ground);
        layer.ground = ground;
        layerDirty_.assign(1, e);
    } else {
        // The draws matched in order stay (a row that came or went, or changed, leaves the others
        // as they were); the rest changed: where they were and where they are is drawn again.
        const std::vector<uint64_t>& was = layer.hashes;
        const size_t n0 = was.size(), n1 = hashes.size();
        constexpr size_t kLook = 96;  // how far ahead a draw that stayed is looked for
        auto ahead = [](const std::vector<uint64_t>& list, size_t from, uint64_t h) {
            for (size_t k = from; k < list.size() && k < from + kLook; ++k)
                if (list[k] == h) return k - from;
            return kLook;
        };
        for (size_t i = 0, j = 0; i < n0 || j < n1;) {
            if (i < n0 && j < n1 && was[i] == hashes[j]) { ++i; ++j; continue; }
            // Skip the side whose next draw is found sooner on the other: the fewer changed.
            const size_t gone = i < n0 ? ahead(hashes, j, was[i]) : kLook, come = j < n1 ? ahead(was, i, hashes[j]) : kLook;
            if (j < n1 && (i == n0 || come >= gone)) layerDirty_.push_back(boxes[j++]);
            else layerDirty_.push_back(layer.boxes[i++]);
        }
    }
    // Each changed box as tiles of the picture's rows, drawn once where boxes overlap.
    long long area = 0;
    for (Box& b : layerDirty_) {
        b = {std::max(b.x0, e.x0), std::max(b.y0, e.y0), std::min(b.x1, e.x1), std::min(b.y1, e.y1)};
        if (b.x0 < b.x1 && b.y0 < b.y1) area += static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
    if (area > static_cast<long long>(w) * (e.y1 - e.y0)) {
        layerDirty_.assign(1, e);
    } else {
        // Overlapping boxes would be drawn twice: merged into their bounds until none overlap.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t a = 0; a < layerDirty_.size() && !merged; ++a)
                for (size_t b = a + 1; b < layerDirty_.size(); ++b) {
                    Box& p = layerDirty_[a];
                    const Box& q = layerDirty_[b];
                    if (p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1) {
                        p = {std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1), std::max(p.y1, q.y1)};
                        layerDirty_.erase(layerDirty_.begin() + static_cast<std::ptrdiff_t>(b));
                        merged = true;
                        break;
                    }
                }
        }
    }
    layer.changed.clear();
    for (const Box& b : layerDirty_)
        if (b.x0 < b.x1 && b.y0 < b.y1) {
            DrawIntoLayer(layer, run, b);
            layer.changed.push_back(b);
        }
    layer.moved = whole || layer.frame + 1 != frame_ || layer.dx != run.dx || layer.dy != run.dy;
    layer.frame = frame_;
    layer.dx = run.dx;
    layer.dy = run.dy;
    layer.hashes.swap(hashes);
    layer.boxes.swap(boxes);
    uint64_t key = MixHash(0x9b05688c2b3e6c1full, ground);
    for (const uint64_t v : layer.hashes) key = MixHash(key, v);
    layer.key = key;
    return true;
}

// Each scrolled list on one colour becomes one opaque draw: its picture, copied at its offset.
void Painter::CollapseScrolled() {
    EndScrolled();
    for (ScrollLayer& l : layers_) l.used = false;
    if (!listPictures_) runs_.clear();
    for (size_t r = runs_.size(); r-- > 0;) {
        const ScrolledRun& run = runs_[r];
        if (run.end <= run.first || run.view.x0 >= run.view.x1 || run.view.y0 >= run.view.y1) continue;
        // Every draw in the list cut by the view alone (a clip inside the list would differ from its picture's).
        bool plain = true;
        for (size_t i = run.first; i < run.end && plain; ++i) {
            const Command& c = commands_[i];
            plain = c.scrolled && c.dx == run.dx && c.dy == run.dy && c.clip[0] == run.view.x0 && c.clip[1] == run.view.y0 &&
                    c.clip[2] == run.view.x1 && c.clip[3] == run.view.y1;
        }
        uint32_t ground = 0;
        if (!plain || !GroundOf(run, ground)) continue;
        auto it = std::find_if(layers_.begin(), layers_.end(), [&](const ScrollLayer& l) {
            return !l.used && l.view.x0 == run.view.x0 && l.view.y0 == run.view.y0 && l.view.x1 == run.view.x1 && l.view.y1 == run.view.y1;
        });
        if (it == layers_.end()) it = std::find_if(layers_.begin(), layers_.end(), [](const ScrollLayer& l) { return !l.used; });
        if (it == layers_.end()) {
            if (layers_.size() >= kScrollLayers) continue;
            layers_.emplace_back();
            it = layers_.end() - 1;
        }
        ScrollLayer& layer = *it;
        if (layer.view.x0 != run.view.x0 || layer.view.y0 != run.view.y0 || layer.view.x1 != run.view.x1 || layer.view.y1 != run.view.y1) {
            layer = ScrollLayer{};
            layer.view = run.view;
        }
        if (!UpdateLayer(layer, run, ground)) continue;
        layer.used = true;
        Command s;
        s.op = Op::Scrolled;
        s.clip[0] = s.left = s.bounds[0] = run.view.x0;
        s.clip[1] = s.top = s.bounds[1] = run.view.y0;
        s.clip[2] = s.right = s.bounds[2] = run.view.x1;
        s.clip[3] = s.bounds[3] = run.view.y1;
        s.rect[0] = run.view.x0; s.rect[1] = run.view.y0;
        s.rect[2] = run.view.x1 - run.view.x0; s.rect[3] = run.view.y1 - run.view.y0;
        s.area = static_cast<double>(s.rect[2]) * s.rect[3];
        s.opaqueCover = true;
        s.dx = run.dx;
        s.dy = run.dy;
        s.id = layer.key;
        s.layer = static_cast<uint32_t>(it - layers_.begin());
        commands_[run.first] = s;
        commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(run.first + 1), commands_.begin() + static_cast<std::ptrdiff_t>(run.end));
        ++scrolledCopies_;
    }
    runs_.clear();
    // A list not shown for a while (its screen closed) gives its picture back.
    for (ScrollLayer& l : layers_)
        if (!l.used && frame_ - l.frame > kLayerKeptFrames) l = ScrollLayer{};
}

// A list that scrolled changed all of its view, no more: its view is drawn again as it is, not
// as tiles, which would reach past it onto the panel. The changed places that are its view
// (where it was and where it is) are taken out into `lists`.
void Painter::LiftLists(std::vector<Box>& changed, std::vector<Box>& lists) const {
    lists.clear();
    for (const Command& c : commands_) {
        if (c.op != Op::Scrolled) continue;
        const Box v{c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]};
        const auto end = std::remove_if(changed.begin(), changed.end(),
                                        [&](const Box& b) { return b.x0 == v.x0 && b.y0 == v.y0 && b.x1 == v.x1 && b.y1 == v.y1; });
        if (end == changed.end()) continue;
        changed.erase(end, changed.end());
        const ScrollLayer& l = layers_[c.layer];
        if (l.moved) {
            lists.push_back(v);
            continue;
        }
        // In place: only where its picture changed (a figure breathing in a row).
        for (const Box& b : l.changed) {
            const Box s{std::max(v.x0, b.x0 + c.dx), std::max(v.y0, b.y0 + c.dy), std::min(v.x1, b.x1 + c.dx), std::min(v.y1, b.y1 + c.dy)};
            if (s.x0 < s.x1 && s.y0 < s.y1) lists.push_back(s);
        }
    }
}

// Rectangles to draw again cut at the lists' edges: the part inside a list starts from its
// picture, not from the panel under it (the tiles at the list's edges reach past it).
void Painter::SplitAtLists(std::vector<Box>& rects) const {
    for (const Command& c : commands_) {
        if (c.op != Op::Scrolled) continue;
        const Box v{c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]};
        for (size_t k = 0; k < rects.size(); ++k) {
            const Box r = rects[k];
            const Box in{std::max(r.x0, v.x0), std::max(r.y0, v.y0), std::min(r.x1, v.x1), std::min(r.y1, v.y1)};
            if (in.x0 >= in.x1 || in.y0 >= in.y1 || (in.x0 == r.x0 && in.y0 == r.y0 && in.x1 == r.x1 && in.y1 == r.y1)) continue;
            rects[k] = in;
            const Box rest[4] = {{r.x0, r.y0, r.x1, in.y0}, {r.x0, in.y1, r.x1, r.y1}, {r.x0, in.y0, in.x0, in.y1}, {in.x1, in.y0, r.x1, in.y1}};
            for (const Box& b : rest)
                if (b.x0 < b.x1 && b.y0 < b.y1) rects.push_back(b);
        }
    }
}

// The list's picture where the clip meets its view: whole rows of pixels.
void Painter::CopyLayer(const Command& c) {
    const ScrollLayer& l = layers_[c.layer];
    const int x0 = std::max(c.clip[0], c.rect[0]), x1 = std::min(c.clip[2], c.rect[0] + c.rect[2]);
    const int y0 = std::max(c.clip[1], c.rect[1]), y1 = std::min(c.clip[3], c.rect[1] + c.rect[3]);
    if (x0 >= x1 || y0 >= y1) return;
    const int w = l.extent.x1 - l.extent.x0;
    for (int y = y0; y < y1; ++y) {
        const int row = y - c.dy - l.extent.y0, column = x0 - c.dx - l.extent.x0;
        std::memcpy(pixels_ + static_cast<size_t>(y) * static_cast<size_t>(pitch_) + x0,
                    l.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(column),
                    static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
    }
    touched_ += static_cast<long long>(x1 - x0) * (y1 - y0);
}

}  // namespace desktop
