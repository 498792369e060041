#pragma once
// Four floats worked on at once, for the planner's look-ahead: each lane gives what the same
// float operation gives on its own (IEEE, the same rounding), so four plans followed side by side
// end bit for bit as one followed alone would. SSE where there is SSE, plain lanes elsewhere.
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game::lanes {

#if defined(__SSE2__)

struct F4 {
    __m128 v;
};
// A lane's condition: all bits set or none.
struct M4 {
    __m128 v;
};

inline F4 Splat(float a) { return {_mm_set1_ps(a)}; }
inline F4 Lanes(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
inline F4 Load(const float* p) { return {_mm_load_ps(p)}; }
inline void Store(float* p, F4 a) { _mm_store_ps(p, a.v); }
inline M4 LoadMask(const float* p) { return {_mm_load_ps(p)}; }
inline void StoreMask(float* p, M4 m) { _mm_store_ps(p, m.v); }
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator/(F4 a, F4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline F4 Sqrt(F4 a) { return {_mm_sqrt_ps(a.v)}; }
inline M4 operator<(F4 a, F4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline M4 operator<=(F4 a, F4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline M4 operator&(M4 a, M4 b) { return {_mm_and_ps(a.v, b.v)}; }
inline M4 operator|(M4 a, M4 b) { return {_mm_or_ps(a.v, b.v)}; }
inline M4 AndNot(M4 a, M4 b) { return {_mm_andnot_ps(b.v, a.v)}; }  // a and not b
inline F4 Select(M4 m, F4 a, F4 b) { return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))}; }
inline int Bits(M4 m) { return _mm_movemask_ps(m.v); }
inline M4 NoLanes() { return {_mm_setzero_ps()}; }
// A condition kept in memory, lane by lane.
inline void SetLane(float* mask, int lane, bool on) {
    const int bits = on ? -1 : 0;
    std::memcpy(mask + lane, &bits, sizeof(float));
}

#else

struct F4 {
    float v[4];
};
struct M4 {
    bool v[4];
};

template <typename Op>
inline F4 Each(F4 a, F4 b, Op op) {
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
template <typename Op>
inline M4 EachMask(F4 a, F4 b, Op op) {
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
inline F4 Splat(float a) { return {{a, a, a, a}}; }
inline F4 Lanes(float a, float b, float c, float d) { return {{a, b, c, d}}; }
inline F4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void Store(float* p, F4 a) { for (int l = 0; l < 4; ++l) p[l] = a.v[l]; }
inline M4 LoadMask(const float* p) { return {{p[0] != 0.0f, p[1] != 0.0f, p[2] != 0.0f, p[3] != 0.0f}}; }
inline void StoreMask(float* p, M4 m) { for (int l = 0; l < 4; ++l) p[l] = m.v[l] ? 1.0f : 0.0f; }
inline F4 operator+(F4 a, F4 b) { return Each(a, b, [](float x, float y) { return x + y; }); }
inline F4 operator-(F4 a, F4 b) { return Each(a, b, [](float x, float y) { return x - y; }); }
inline F4 operator*(F4 a, F4 b) { return Each(a, b, [](float x, float y) { return x * y; }); }
inline F4 operator/(F4 a, F4 b) { return Each(a, b, [](float x, float y) { return x / y; }); }
inline F4 Sqrt(F4 a) { return {{std::sqrt(a.v[0]), std::sqrt(a.v[1]), std::sqrt(a.v[2]), std::sqrt(a.v[3])}}; }
inline M4 operator<(F4 a, F4 b) { return EachMask(a, b, [](float x, float y) { return x < y; }); }
inline M4 operator<=(F4 a, F4 b) { return EachMask(a, b, [](float x, float y) { return x <= y; }); }
inline M4 operator&(M4 a, M4 b) { return {{a.v[0] && b.v[0], a.v[1] && b.v[1], a.v[2] && b.v[2], a.v[3] && b.v[3]}}; }
inline M4 operator|(M4 a, M4 b) { return {{a.v[0] || b.v[0], a.v[1] || b.v[1], a.v[2] || b.v[2], a.v[3] || b.v[3]}}; }
inline M4 AndNot(M4 a, M4 b) { return {{a.v[0] && !b.v[0], a.v[1] && !b.v[1], a.v[2] && !b.v[2], a.v[3] && !b.v[3]}}; }
inline F4 Select(M4 m, F4 a, F4 b) {
    return {{m.v[0] ? a.v[0] : b.v[0], m.v[1] ? a.v[1] : b.v[1], m.v[2] ? a.v[2] : b.v[2], m.v[3] ? a.v[3] : b.v[3]}};
}
inline int Bits(M4 m) { return (m.v[0] ? 1 : 0) | (m.v[1] ? 2 : 0) | (m.v[2] ? 4 : 0) | (m.v[3] ? 8 : 0); }
inline void SetLane(float* mask, int lane, bool on) { mask[lane] = on ? 1.0f : 0.0f; }
inline M4 NoLanes() { return {{false, false, false, false}}; }

#endif

// std::min and std::max as the rules use them, lane by lane (the same operand wins a tie).
#if defined(__SSE2__)
inline F4 Min(F4 a, F4 b) { return {_mm_min_ps(b.v, a.v)}; }  // b < a ? b : a
inline F4 Max(F4 a, F4 b) { return {_mm_max_ps(b.v, a.v)}; }  // b > a ? b : a
#else
inline F4 Min(F4 a, F4 b) { return Select(b < a, b, a); }
inline F4 Max(F4 a, F4 b) { return Select(a < b, b, a); }
#endif
inline F4 Clamp01(F4 a) { return Min(Max(a, Splat(0.0f)), Splat(1.0f)); }

}  // namespace game::lanes
