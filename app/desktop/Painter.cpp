#include "Painter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#ifdef __SSE2__
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace desktop {

static constexpr float kPi = 3.14159265358979f;

Affine Affine::Rotate(float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

namespace path {

// The cosines and sines of an arc's points. Arcs between whole quarter turns (ellipses and
// rounded corners, most of every frame's outlines) are worked out once.
static const std::vector<Vec2>& UnitArc(float fromDeg, float toDeg, int segments) {
    static std::map<std::tuple<int, int, int>, std::vector<Vec2>> quarters;
    static std::vector<Vec2> other;
    auto make = [&](std::vector<Vec2>& out) {
        out.clear();
        for (int i = 0; i <= segments; ++i) {
            const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(segments)) * kPi / 180.0f;
            out.push_back({std::cos(a), std::sin(a)});
        }
    };
    const bool quarter = std::fmod(fromDeg, 90.0f) == 0.0f && std::fmod(toDeg, 90.0f) == 0.0f && std::fabs(fromDeg) <= 720.0f &&
                         std::fabs(toDeg) <= 720.0f && segments <= 256;
    if (!quarter) {
        make(other);
        return other;
    }
    auto [it, added] = quarters.try_emplace({static_cast<int>(fromDeg), static_cast<int>(toDeg), segments});
    if (added) make(it->second);
    return it->second;
}

std::vector<Vec2> Arc(Vec2 center, Vec2 radii, float fromDeg, float toDeg, int segments) {
    segments = std::max(segments, 1);
    const std::vector<Vec2>& unit = UnitArc(fromDeg, toDeg, segments);
    std::vector<Vec2> pts;
    pts.reserve(unit.size());
    for (const Vec2 u : unit) pts.push_back({center.x + radii.x * u.x, center.y + radii.y * u.y});
    return pts;
}

std::vector<Vec2> Ellipse(Vec2 center, Vec2 radii, int segments) {
    std::vector<Vec2> pts = Arc(center, radii, 0.0f, 360.0f, segments);
    pts.pop_back();
    return pts;
}

std::vector<Vec2> RoundRect(Vec2 center, Vec2 size, float radius, int cornerSegments) {
    const Vec2 h = size * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    if (radius <= 0.0f) return {center + Vec2{-h.x, -h.y}, center + Vec2{h.x, -h.y}, center + h, center + Vec2{-h.x, h.y}};
    const Vec2 corners[4] = {{h.x - radius, -h.y + radius}, {h.x - radius, h.y - radius},
                             {-h.x + radius, h.y - radius}, {-h.x + radius, -h.y + radius}};
    const int segments = std::max(cornerSegments, 1);
    std::vector<Vec2> pts;
    pts.reserve(4 * static_cast<size_t>(segments + 1));
    for (int k = 0; k < 4; ++k) {
        // Each corner's arc, as Arc gives it.
        const Vec2 c = center + corners[k];
        for (const Vec2 u : UnitArc(-90.0f + 90.0f * static_cast<float>(k), 0.0f + 90.0f * static_cast<float>(k), segments))
            pts.push_back({c.x + radius * u.x, c.y + radius * u.y});
    }
    return pts;
}

std::vector<Vec2> Capsule(Vec2 a, Vec2 b, float radius, int segments) {
    const Vec2 d = b - a;
    const float angle = std::atan2(d.y, d.x) * 180.0f / kPi;
    std::vector<Vec2> pts = Arc(b, {radius, radius}, angle - 90.0f, angle + 90.0f, segments);
    const auto back = Arc(a, {radius, radius}, angle + 90.0f, angle + 270.0f, segments);
    pts.insert(pts.end(), back.begin(), back.end());
    return pts;
}

}  // namespace path

std::vector<Vec2> Painter::Transform(const Affine& m, const std::vector<Vec2>& local) {
    std::vector<Vec2> out;
    out.reserve(local.size());
    for (Vec2 p : local) out.push_back(m.Apply(p));
    return out;
}

// ---- The rasteriser ----

void Painter::Bind(uint32_t* pixels, int width, int height, int pitchPixels) {
    if (pixels != pixels_ || width != width_ || height != height_ || pitchPixels != pitch_) changes_.whole = true;
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    pitch_ = pitchPixels;
    SetClip(0, 0, width, height);
}

void Painter::SetClip(int x, int y, int w, int h) {
    clipX0_ = std::clamp(x, 0, width_);
    clipY0_ = std::clamp(y, 0, height_);
    clipX1_ = std::clamp(x + w, 0, width_);
    clipY1_ = std::clamp(y + h, 0, height_);
}

static inline uint32_t Blend(uint32_t dst, uint32_t srcRb, uint32_t srcG, uint32_t alpha256) {
    const uint32_t inv = 256 - alpha256;
    const uint32_t rb = ((srcRb * alpha256 + (dst & 0xff00ff) * inv) >> 8) & 0xff00ff;
    const uint32_t g = ((srcG * alpha256 + (dst & 0x00ff00) * inv) >> 8) & 0x00ff00;
    return 0xff000000u | rb | g;
}

static inline void Channels(Color c, uint32_t& rb, uint32_t& g) {
    auto u = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
#ifdef TABLERALLY_RGBA_FRAME
    rb = (u(c.b) << 16) | u(c.r);  // the canvas's bytes, R G B A in memory: no pass to swap them
#else
    rb = (u(c.r) << 16) | u(c.b);
#endif
    g = u(c.g) << 8;
}

uint32_t Painter::SolidPixel(Color c) {
    uint32_t rb, g;
    Channels(c, rb, g);
    return 0xff000000u | rb | g;
}

// A translucent run of one colour, four pixels at a time.
static void BlendRun(uint32_t* p, size_t n, uint32_t rb, uint32_t g, uint32_t alpha256) {
    if (n < 4) {  // an edge's pixel or two: not worth the vector set-up
        for (; n; --n, ++p) *p = Blend(*p, rb, g, alpha256);
        return;
    }
#ifdef __SSE2__
    const uint32_t rgb = rb | g;
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb)), zero),
                                        _mm_set1_epi16(static_cast<short>(alpha256)));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(256 - alpha256));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; n >= 4; n -= 4, p += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), src), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), src), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#elif defined(__wasm_simd128__)
    // The same lanes and sums as the SSE2 loop, so both give the scalar loop's bytes.
    const v128_t src = wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(wasm_i32x4_splat(static_cast<int>(rb | g))),
                                      wasm_i16x8_splat(static_cast<short>(alpha256)));
    const v128_t inv = wasm_i16x8_splat(static_cast<short>(256 - alpha256));
    const v128_t opaque = wasm_i32x4_splat(static_cast<int>(0xff000000u));
    for (; n >= 4; n -= 4, p += 4) {
        const v128_t d = wasm_v128_load(p);
        const v128_t lo = wasm_u16x8_shr(wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(d), inv), src), 8);
        const v128_t hi = wasm_u16x8_shr(wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(d), inv), src), 8);
        wasm_v128_store(p, wasm_v128_or(wasm_u8x16_narrow_i16x8(lo, hi), opaque));
    }
#endif
    for (; n; --n, ++p) *p = Blend(*p, rb, g, alpha256);
}

// How far from x the coverage stays as it is: the running sum changes only where an edge left area.
[[gnu::always_inline]] static inline int RunEnd(const float* coverage, int x, int end) {
#ifdef __SSE2__
    const __m128 zero = _mm_setzero_ps();
    while (x + 4 <= end) {
        const int mask = _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(coverage + x), zero));
        if (mask) return x + __builtin_ctz(static_cast<unsigned>(mask));
        x += 4;
    }
#elif defined(__wasm_simd128__)
    const v128_t zero = wasm_f32x4_splat(0.0f);
    while (x + 4 <= end) {
        const uint32_t mask = wasm_i32x4_bitmask(wasm_f32x4_ne(wasm_v128_load(coverage + x), zero));
        if (mask) return x + __builtin_ctz(mask);
        x += 4;
    }
#endif
    while (x < end && coverage[x] == 0.0f) ++x;
    return x;
}

// The paint's colour on a row: a gradient's changes down the screen.
static Color ColorAt(const Paint& paint, int y) {
    if (!paint.gradient) return paint.top;
    const float t = paint.yBottom != paint.yTop ? (static_cast<float>(y) + 0.5f - paint.yTop) / (paint.yBottom - paint.yTop) : 0.0f;
    const float k = std::clamp(t, 0.0f, 1.0f);
    return {host::Lerp(paint.top.r, paint.bottom.r, k), host::Lerp(paint.top.g, paint.bottom.g, k),
            host::Lerp(paint.top.b, paint.bottom.b, k), host::Lerp(paint.top.a, paint.bottom.a, k)};
}

// A colour as the compositor takes it: the channels in place and alpha out of 256.
struct Painter::Ink {
    uint32_t rb = 0, g = 0;
    float a = 0.0f;
    explicit Ink(Color c) : a(std::clamp(c.a, 0.0f, 1.0f) * 256.0f) { Channels(c, rb, g); }
};

// The coverage runs from x0 to x1; only the columns [from, to) are drawn.
// The cells of a row hold area only in the chunks its edges touched (a bit each in `touched`):
// the first cell from x on, before end, that holds any, else end.
[[gnu::always_inline]] static inline int NextCovered(const float* coverage, int x, int end, uint64_t touched, int shift) {
    while (x < end) {
        const int chunk = x >> shift;
        const uint64_t ahead = chunk < 64 ? touched >> chunk : 0;
        if (!ahead) return end;
        if (!(ahead & 1u)) {
            x = (chunk + std::countr_zero(ahead)) << shift;
            continue;
        }
        const int chunkEnd = std::min(end, (chunk + 1) << shift);
        const int at = RunEnd(coverage, x, chunkEnd);
        if (at < chunkEnd) return at;
        x = chunkEnd;
    }
    return end;
}

// The coverage runs from x0 to x1; only the columns [from, to) are drawn.
void Painter::Composite(int y, int x0, int x1, int from, int to, const float* coverage, uint64_t touched, int shift, const Ink& ink) {
    const uint32_t rb = ink.rb, g = ink.g;
    const float a = ink.a;
    uint32_t* row = Row(y) + x0;
    const uint32_t solid = 0xff000000u | rb | g;
    const bool opaque = a >= 255.5f;
    const int n = x1 - x0, first = from - x0, last = to - x0;
    // Inside a shape the coverage holds steady between edges: those runs are filled whole, so
    // only the anti-aliased edge pixels cost a blend each. Cells that hold nothing add nothing:
    // the sum goes from one that holds area to the next.
    float sum = 0.0f;
    for (int x = NextCovered(coverage, 0, n, touched, shift); x < last;) {
        sum += coverage[x];
        const int end = NextCovered(coverage, x + 1, n, touched, shift);
        const float cov = std::min(std::fabs(sum), 1.0f);
        const int a0 = std::max(x, first), a1 = std::min(end, last);
        if (cov >= 0.004f && a0 < a1) {
            const bool whole = opaque && cov > 0.998f;
            if (keeping_) KeepRun(y, x0 + a0, x0 + a1, rb | g, whole ? kSolid : static_cast<uint32_t>(a * cov));
            else if (whole) std::fill(row + a0, row + a1, solid);
            else BlendRun(row + a0, static_cast<size_t>(a1 - a0), rb, g, static_cast<uint32_t>(a * cov));
        }
        x = end;
    }
    if (!keeping_) touched_ += last - first;
}

void Painter::Raster(const Vec2* points, const uint32_t* sizes, size_t contours, const Paint& paint, int top, int left, int right) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    size_t total = 0;
    for (size_t k = 0; k < contours; ++k) total += sizes[k];
    for (size_t i = 0; i < total; ++i) {
        const Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    // The coverage is summed across the columns of the draw as recorded, the pixels drawn in the clip.
    const int x0 = std::max(std::min(left, clipX0_), static_cast<int>(std::floor(minX)));
    const int x1 = std::min(std::max(right, clipX1_), static_cast<int>(std::ceil(maxX)) + 1);
    const int drawFrom = std::max(clipX0_, x0), drawTo = std::min(clipX1_, x1);
    const int y0 = std::max(clipY0_, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(clipY1_, static_cast<int>(std::ceil(maxY)));
    if (drawFrom >= drawTo || y0 >= y1) return;
    const int w = x1 - x0;
    const size_t stride = static_cast<size_t>(w) + 2;
    // Bands of rows keep the coverage buffer small whatever the shape's size.
    // The buffer is all zeros between draws: each row clears only the cells its edges touched.
    if (accumulation_.size() < stride * kBand) accumulation_.resize(stride * kBand, 0.0f);
    float* acc = accumulation_.data();
    // Each row notes the chunks of cells its edges touched, at most 64 chunks a row.
    int shift = 5;
    while ((static_cast<int>(stride) - 1) >> shift >= 64) ++shift;
    uint64_t touched[kBand];
    const float fw = static_cast<float>(w);
    const Ink solid(paint.top);
    // The bands start where the whole draw starts, so a draw cut to some rows (a frame drawn in
    // bands) gives those rows exactly as drawn whole.
    const int origin = std::max(top, static_cast<int>(std::floor(minY)));
    for (int bandY = origin + (y0 - origin) / kBand * kBand; bandY < y1; bandY += kBand) {
        const int h = std::min(kBand, y1 - bandY);
        const int first = std::max(0, y0 - bandY);  // rows above it belong to another band of the frame
        std::fill(touched, touched + kBand, uint64_t{0});
        // Signed area of every edge, spread over the cells it crosses; a running sum along each
        // row then gives each pixel's exact coverage.
        // Edges wholly above the band, or well below it, add nothing to it (as walked below).
        const float above = static_cast<float>(bandY), below = static_cast<float>(bandY + h + 1);
        const Vec2* contour = points;
        for (size_t k = 0; k < contours; contour += sizes[k], ++k) {
            const size_t n = sizes[k];
            for (size_t i = 0; i < n; ++i) {
                const Vec2 q0 = contour[i], q1 = contour[i + 1 == n ? 0 : i + 1];
                if ((q0.y <= above && q1.y <= above) || (q0.y >= below && q1.y >= below)) continue;
                Vec2 p0 = q0 - Vec2{static_cast<float>(x0), static_cast<float>(bandY)};
                Vec2 p1 = q1 - Vec2{static_cast<float>(x0), static_cast<float>(bandY)};
                if (p0.y == p1.y) continue;
                float dir = 1.0f;
                if (p0.y > p1.y) { std::swap(p0, p1); dir = -1.0f; }
                const float yStart = std::max(p0.y, 0.0f), yEnd = std::min(p1.y, static_cast<float>(h));
                if (yStart >= yEnd) continue;
                const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
                float x = p0.x + (yStart - p0.y) * dxdy;
                for (int y = static_cast<int>(yStart); y < h && static_cast<float>(y) < yEnd; ++y) {
                    const float dy = std::min(static_cast<float>(y + 1), yEnd) - std::max(static_cast<float>(y), yStart);
                    const float xNext = x + dxdy * dy;
                    if (y < first) { x = xNext; continue; }  // the edge walked as it is when drawn whole
                    float* line = acc + static_cast<size_t>(y) * stride;
                    const float d = dy * dir;
                    const float xa = std::clamp(std::min(x, xNext), 0.0f, fw);
                    const float xb = std::clamp(std::max(x, xNext), 0.0f, fw);
                    const float xaFloor = std::floor(xa);
                    const int xai = static_cast<int>(xaFloor);
                    const float xbCeil = std::ceil(xb);
                    const int xbi = static_cast<int>(xbCeil);
                    const int c0 = xai >> shift, c1 = std::max(xbi, xai + 1) >> shift;
                    touched[y] |= (c1 - c0 >= 63 ? ~uint64_t{0} : (uint64_t{2} << (c1 - c0)) - 1) << c0;
                    if (xbi <= xai + 1) {
                        const float xmf = 0.5f * (xa + xb) - xaFloor;
                        line[xai] += d - d * xmf;
                        line[xai + 1] += d * xmf;
                    } else {
                        const float sl = 1.0f / (xb - xa);
                        const float xaf = xa - xaFloor;
                        const float a0 = 0.5f * sl * (1.0f - xaf) * (1.0f - xaf);
                        const float xbf = xb - xbCeil + 1.0f;
                        const float am = 0.5f * sl * xbf * xbf;
                        line[xai] += d * a0;
                        if (xbi == xai + 2) {
                            line[xai + 1] += d * (1.0f - a0 - am);
                        } else {
                            const float a1 = sl * (1.5f - xaf);
                            line[xai + 1] += d * (a1 - a0);
                            for (int xi = xai + 2; xi < xbi - 1; ++xi) line[xi] += d * sl;
                            const float a2 = a1 + static_cast<float>(xbi - xai - 3) * sl;
                            line[xbi - 1] += d * (1.0f - a2 - am);
                        }
                        line[xbi] += d * am;
                    }
                    x = xNext;
                }
            }
        }
        for (int y = first; y < h; ++y) {
            float* line = acc + static_cast<size_t>(y) * stride;
            if (!touched[y]) continue;  // no edge crosses the row: nothing covered
            Composite(bandY + y, x0, x1, drawFrom, drawTo, line, touched[y], shift, paint.gradient ? Ink(ColorAt(paint, bandY + y)) : solid);
            for (uint64_t m = touched[y]; m; m &= m - 1) {
                const size_t c = static_cast<size_t>(std::countr_zero(m)) << shift;
                std::fill(line + c, line + std::min(stride, c + (size_t{1} << shift)), 0.0f);
            }
        }
    }
}

void Painter::FillBand(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color, bool closed) {
    const size_t n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    std::vector<Vec2> in(inner.rbegin() + static_cast<std::ptrdiff_t>(inner.size() - n), inner.rend());
    if (closed) {
        // Outer and inner run opposite ways: the inside of the ring is a hole.
        Fill({std::vector<Vec2>(outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(n)), in}, Paint::Solid(color));
    } else {
        std::vector<Vec2> band(outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(n));
        band.insert(band.end(), in.begin(), in.end());
        Fill({band}, Paint::Solid(color));
    }
}

void Painter::Strip(const std::vector<Vec2>& pts, const std::vector<float>& widths, const std::vector<Color>& colors) {
    const size_t n = pts.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec2 d = (pts[i + 1] - pts[i]).Normalized();
        const Vec2 nrm{-d.y, d.x};
        const float w0 = widths[i] * 0.5f, w1 = widths[i + 1] * 0.5f;
        FillConvex({pts[i] + nrm * w0, pts[i + 1] + nrm * w1, pts[i + 1] - nrm * w1, pts[i] - nrm * w0}, colors[i]);
    }
}

void Painter::DoFillRect(int x, int y, int w, int h, Color color) {
    const int xa = std::max(x, clipX0_), xb = std::min(x + w, clipX1_);
    const int ya = std::max(y, clipY0_), yb = std::min(y + h, clipY1_);
    if (xa >= xb || ya >= yb || !pixels_) return;
    uint32_t rb, g;
    Channels(color, rb, g);
    const uint32_t a = static_cast<uint32_t>(std::clamp(color.a, 0.0f, 1.0f) * 256.0f);
    if (keeping_) {
        for (int yy = ya; yy < yb; ++yy) KeepRun(yy, xa, xb, rb | g, a >= 256 ? kSolid : a);
        return;
    }
    for (int yy = ya; yy < yb; ++yy) {
        uint32_t* row = Row(yy);
        if (a >= 256) std::fill(row + xa, row + xb, 0xff000000u | rb | g);
        else BlendRun(row + xa, static_cast<size_t>(xb - xa), rb, g, a);
    }
    touched_ += static_cast<long long>(xb - xa) * (yb - ya);
}

// A kept fill's runs within the clip, as Composite drew them.
void Painter::PutRuns(const KeptRuns& k, const int clip[4]) {
    const int rows = static_cast<int>(k.rows.size()) - 1;
    const int ya = std::max(clip[1], k.y0), yb = std::min(clip[3], k.y0 + rows);
    for (int y = ya; y < yb; ++y) {
        uint32_t* row = pixels_ + static_cast<size_t>(y) * static_cast<size_t>(pitch_);
        const size_t end = k.rows[static_cast<size_t>(y - k.y0) + 1];
        for (size_t i = k.rows[static_cast<size_t>(y - k.y0)]; i < end; ++i) {
            const Run& r = k.runs[i];
            const int a = std::max(r.x0, clip[0]), b = std::min(r.x1, clip[2]);
            if (a >= b) continue;
            if (r.alpha == kSolid) std::fill(row + a, row + b, 0xff000000u | r.rgb);
            else BlendRun(row + a, static_cast<size_t>(b - a), r.rgb & 0xff00ffu, r.rgb & 0x00ff00u, r.alpha);
            touched_ += b - a;
        }
    }
}

// A row of a picture tinted onto the frame: each pixel's alpha from its coverage, the scalar
// blend's sums four pixels at a time; pixels the picture does not cover are left as they are.
static void BlitRow(uint32_t* row, const uint8_t* srow, const int* columns, int n, uint32_t rb, uint32_t g, const uint32_t* alphaOf) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rb | g)), zero);
    const __m128i full = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= n; x += 4) {
        const uint32_t c0 = srow[columns[x]], c1 = srow[columns[x + 1]], c2 = srow[columns[x + 2]], c3 = srow[columns[x + 3]];
        if ((c0 | c1 | c2 | c3) == 0) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        // A pixel's four channels' lanes each: [a0 x4, a1 x4] and [a2 x4, a3 x4].
        const auto lanes = [alphaOf](uint32_t first, uint32_t second) {
            const short p = static_cast<short>(alphaOf[first]), q = static_cast<short>(alphaOf[second]);
            return _mm_set_epi16(q, q, q, q, p, p, p, p);
        };
        const __m128i alo = lanes(c0, c1), ahi = lanes(c2, c3);
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo)), _mm_mullo_epi16(src, alo)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi)), _mm_mullo_epi16(src, ahi)), 8);
        const __m128i blended = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
        // Uncovered pixels keep every byte they had.
        const __m128i bare = _mm_cmpeq_epi32(_mm_set_epi32(static_cast<int>(c3), static_cast<int>(c2), static_cast<int>(c1), static_cast<int>(c0)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_and_si128(bare, d), _mm_andnot_si128(bare, blended)));
    }
#endif
    for (; x < n; ++x) {
        const uint32_t coverage = srow[columns[x]];
        if (coverage != 0) row[x] = Blend(row[x], rb, g, alphaOf[coverage]);
    }
}

void Painter::DoBlit(const Picture* src, float fx0, float fy0, float fx1, float fy1, Color tint) {
    const int x0 = std::max(clipX0_, static_cast<int>(std::lround(fx0))), x1 = std::min(clipX1_, static_cast<int>(std::lround(fx1)));
    const int y0 = std::max(clipY0_, static_cast<int>(std::lround(fy0))), y1 = std::min(clipY1_, static_cast<int>(std::lround(fy1)));
    if (x0 >= x1 || y0 >= y1) return;
    uint32_t rb, g;
    Channels(tint, rb, g);
    const float a = std::clamp(tint.a, 0.0f, 1.0f);
    const float sx = static_cast<float>(src->width) / (fx1 - fx0), sy = static_cast<float>(src->height) / (fy1 - fy0);
    // Source columns once per picture, and the tint's alpha folded into a table of 256 coverages.
    columns_.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns_[static_cast<size_t>(x - x0)] = std::clamp(static_cast<int>((static_cast<float>(x) + 0.5f - fx0) * sx), 0, src->width - 1);
    uint32_t alphaOf[256];
    for (int k = 0; k < 256; ++k) alphaOf[k] = static_cast<uint32_t>(a * static_cast<float>(k) * (256.0f / 255.0f));
    for (int y = y0; y < y1; ++y) {
        const int v = std::clamp(static_cast<int>((static_cast<float>(y) + 0.5f - fy0) * sy), 0, src->height - 1);
        const uint8_t* srow = src->coverage.data() + static_cast<size_t>(v) * static_cast<size_t>(src->width);
        uint32_t* row = Row(y);
        BlitRow(row + x0, srow, columns_.data(), x1 - x0, rb, g, alphaOf);
    }
    touched_ += static_cast<long long>(x1 - x0) * (y1 - y0);
}

void Painter::DoRows(int x, int y, int w, int h, Color top, Color middle, Color bottom) {
    // Only the rows inside the clip: a frame drawn in bands asks for a few at a time.
    const int last = std::min(h, clipY1_ - y);
    for (int row = std::max(0, clipY0_ - y); row < last; ++row) {
        const float t = h > 1 ? static_cast<float>(row) / static_cast<float>(h - 1) : 0.0f;
        const float k = t < 0.5f ? t * 2.0f : (t - 0.5f) * 2.0f;
        const Color a = t < 0.5f ? top : middle, b = t < 0.5f ? middle : bottom;
        const float e = k * k * (3.0f - 2.0f * k);  // smooth
        DoFillRect(x, y + row, w, 1, {host::Lerp(a.r, b.r, e), host::Lerp(a.g, b.g, e), host::Lerp(a.b, b.b, e), 1.0f});
    }
}

}  // namespace desktop
