#include "platform/sdl/SdlRotateSpans.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>

namespace sdlplat {

namespace {

// The first x in [from, to] at which start + step * x >= bound (step > 0), else to:
// guessed in floating point, settled exactly in whole numbers.
inline int64_t firstReaching(int64_t start, int64_t step, double perStep, int64_t bound, int from,
                             int to) {
    const double guess = static_cast<double>(bound - start) * perStep;
    auto x =
        static_cast<int64_t>(std::clamp(guess, static_cast<double>(from), static_cast<double>(to)));
    while (x > from && start + step * (x - 1) >= bound) --x;
    while (x < to && start + step * x < bound) ++x;
    return x;
}

// Narrows [from, to) to the x at which lo <= start + step * x < hi; perStep is 1 / step.
inline void keepWhere(int64_t start, int64_t step, double perStep, int64_t lo, int64_t hi,
                      int& from, int& to) {
    int64_t a = from;
    int64_t b = to;
    if (step == 0) {
        if (start < lo || start >= hi) b = a;
    } else if (step > 0) {
        a = firstReaching(start, step, perStep, lo, from, to);
        b = firstReaching(start, step, perStep, hi, from, to);
    } else {
        // Counted the other way: -start - step x > -hi, and <= -lo.
        a = firstReaching(-start, -step, -perStep, 1 - hi, from, to);
        b = firstReaching(-start, -step, -perStep, 1 - lo, from, to);
    }
    b = std::max(b, a);
    from = static_cast<int>(a);
    to = static_cast<int>(b);
}

InkBox inkBox(const uint32_t* base, int stride, int w, int h) {
    auto at = [&](int x, int y) { return base[static_cast<size_t>(y) * stride + x] >> 24; };
    auto clearRow = [&](int y) {
        uint32_t any = 0;
        for (int x = 0; x < w; ++x) any |= at(x, y);
        return any == 0;
    };
    InkBox box;
    while (box.y0 < h && clearRow(box.y0)) ++box.y0;
    if (box.y0 == h) return box;
    box.y1 = h;
    while (clearRow(box.y1 - 1)) --box.y1;
    auto clearColumn = [&](int x) {
        uint32_t any = 0;
        for (int y = box.y0; y < box.y1; ++y) any |= at(x, y);
        return any == 0;
    };
    box.x1 = w;
    while (clearColumn(box.x0)) ++box.x0;
    while (clearColumn(box.x1 - 1)) --box.x1;
    return box;
}

// --- Four pixels at a time ----------------------------------------------------------
// A register holds one channel pair of four pixels, red and blue (px & 0x00FF00FF) or
// green and alpha ((px >> 8) & 0x00FF00FF), each channel in a 16-bit lane: the same sums
// and shifts as one pixel at a time, with no unpacking.

// Four samples' 16.16 coordinates less half a texel, in 32-bit lanes.
struct FourSamples {
    __m128i us;
    __m128i vs;
    __m128i uStep;
    __m128i vStep;

    FourSamples(int64_t u, int64_t v, int64_t du, int64_t dv)
        : us(spread(u - 32768, du)),
          vs(spread(v - 32768, dv)),
          uStep(_mm_set1_epi32(static_cast<int32_t>(4 * du))),
          vStep(_mm_set1_epi32(static_cast<int32_t>(4 * dv))) {}

    void next() {
        us = _mm_add_epi32(us, uStep);
        vs = _mm_add_epi32(vs, vStep);
    }

    static __m128i spread(int64_t start, int64_t step) {
        return _mm_set_epi32(static_cast<int32_t>(start + 3 * step),
                             static_cast<int32_t>(start + 2 * step),
                             static_cast<int32_t>(start + step), static_cast<int32_t>(start));
    }
};

// The four texels under each of four pixels: top left and right, bottom left and right.
struct FourTexels {
    __m128i a;
    __m128i b;
    __m128i c;
    __m128i d;
};

// The four pixels' left and right texels of a texel row.
[[gnu::always_inline]] inline void texelRow(const uint32_t* p0, const uint32_t* p1,
                                            const uint32_t* p2, const uint32_t* p3, __m128i& left,
                                            __m128i& right) {
    auto two = [](const uint32_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i first = _mm_unpacklo_epi32(two(p0), two(p1));   // l0 l1 r0 r1
    const __m128i second = _mm_unpacklo_epi32(two(p2), two(p3));  // l2 l3 r2 r3
    left = _mm_unpacklo_epi64(first, second);
    right = _mm_unpackhi_epi64(first, second);
}

// What the texel look-ups of a run share, held in registers across its stores.
struct TexelRows {
    const uint32_t* base;
    size_t rowStep;        // one texel row down
    __m128i oneAndStride;  // x + y * stride in one multiply-add

    TexelRows(const uint32_t* picture, int stride)
        : base(picture),
          rowStep(static_cast<size_t>(stride)),
          oneAndStride(
              _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(stride) << 16) | 1u))) {}
};

// Every sample of the run has its four texels inside, so 32-bit lanes hold its 16.16
// coordinates exactly and one multiply-add gives its texel's index.
[[gnu::always_inline]] inline FourTexels loadTexels(const TexelRows& rows, const FourSamples& at) {
    const __m128i alphaHalf = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    alignas(16) int32_t index[4];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(index),
        _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(at.us, 16), _mm_and_si128(at.vs, alphaHalf)),
                       rows.oneAndStride));
    const uint32_t* p0 = rows.base + index[0];
    const uint32_t* p1 = rows.base + index[1];
    const uint32_t* p2 = rows.base + index[2];
    const uint32_t* p3 = rows.base + index[3];
    const size_t down = rows.rowStep;
    FourTexels t;
    texelRow(p0, p1, p2, p3, t.a, t.b);
    texelRow(p0 + down, p1 + down, p2 + down, p3 + down, t.c, t.d);
    return t;
}

// Whether all sixteen texels are clear.
[[gnu::always_inline]] inline bool allClear(const FourTexels& t) {
    const __m128i any = _mm_or_si128(_mm_or_si128(t.a, t.b), _mm_or_si128(t.c, t.d));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(any, 24), _mm_setzero_si128())) ==
           0xFFFF;
}

// a + ((b - a) f >> 8), rounded down, with f << 7 in w: (2 (b - a) w) >> 16.
[[gnu::always_inline]] inline __m128i towards(__m128i a, __m128i b, __m128i w) {
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 1), w));
}

// f << 7 in both halves of each lane, f the sample's bits 8..15.
[[gnu::always_inline]] inline __m128i weights(__m128i at) {
    const __m128i w = _mm_and_si128(_mm_srli_epi32(at, 1), _mm_set1_epi32(0x7F80));
    return _mm_or_si128(w, _mm_slli_epi32(w, 16));
}

// The bilinear mix of each pixel's texels as channel pairs.
[[gnu::always_inline]] inline void mixTexels(const FourTexels& t, const FourSamples& at,
                                             __m128i& rb, __m128i& ga) {
    const __m128i pairMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i flat =
        _mm_and_si128(_mm_cmpeq_epi32(t.a, t.b),
                      _mm_and_si128(_mm_cmpeq_epi32(t.a, t.c), _mm_cmpeq_epi32(t.a, t.d)));
    if (_mm_movemask_epi8(flat) == 0xFFFF) {
        // Four equal texels under each pixel (a flat patch of the picture): their mix is
        // the texel itself.
        rb = _mm_and_si128(t.a, pairMask);
        ga = _mm_srli_epi16(t.a, 8);
        return;
    }
    const __m128i wu = weights(at.us);
    const __m128i wv = weights(at.vs);
    auto mixed = [&](__m128i ta, __m128i tb, __m128i tc, __m128i td) {
        return towards(towards(ta, tb, wu), towards(tc, td, wu), wv);
    };
    rb = mixed(_mm_and_si128(t.a, pairMask), _mm_and_si128(t.b, pairMask),
               _mm_and_si128(t.c, pairMask), _mm_and_si128(t.d, pairMask));
    ga = mixed(_mm_srli_epi16(t.a, 8), _mm_srli_epi16(t.b, 8), _mm_srli_epi16(t.c, 8),
               _mm_srli_epi16(t.d, 8));
}

// Alpha under the opacity: (a o + 127) / 255, as (n + 1 + (n >> 8)) >> 8 (exact for
// every n below 65280).
[[gnu::always_inline]] inline __m128i fadeAlpha(__m128i ga, __m128i opacity) {
    const __m128i alphaHalf = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m128i n = _mm_add_epi16(_mm_mullo_epi16(ga, opacity), _mm_set1_epi16(127));
    const __m128i faded =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), _mm_srli_epi16(n, 8)), 8);
    return _mm_or_si128(_mm_andnot_si128(alphaHalf, ga), _mm_and_si128(alphaHalf, faded));
}

// p over dst by alpha, in channel pairs: SDL's scaled rule.
[[gnu::always_inline]] inline __m128i over(__m128i p, __m128i dst, __m128i alpha) {
    const __m128i full = _mm_set1_epi16(255);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(p, alpha), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha)), 8));
}

// Four sampled pixels into the window: kept, replaced or mixed, chosen by mask.
[[gnu::always_inline]] inline void blendFour(__m128i* out, __m128i rb, __m128i ga) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i picked = _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
    const __m128i alpha = _mm_srli_epi32(ga, 16);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
    if (_mm_movemask_epi8(opaque) == 0xFFFF) {
        _mm_storeu_si128(out, picked);
        return;
    }
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    if (_mm_movemask_epi8(clear) == 0xFFFF) return;
    const __m128i dst = _mm_loadu_si128(out);
    const __m128i weight = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i blended =
        _mm_or_si128(over(rb, _mm_and_si128(dst, pairMask), weight),
                     _mm_slli_epi16(over(ga, _mm_srli_epi16(dst, 8), weight), 8));
    __m128i result = _mm_or_si128(_mm_and_si128(opaque, picked), _mm_andnot_si128(opaque, blended));
    result = _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, result));
    _mm_storeu_si128(out, result);
}

}  // namespace

CSpanBlender::CSpanBlender(const RowSampler& from)
    : sampler_(from),
      perDu_(from.du == 0 ? 0.0 : 1.0 / static_cast<double>(from.du)),
      perDv_(from.dv == 0 ? 0.0 : 1.0 / static_cast<double>(from.dv)),
      ink_(inkBox(from.base, from.stride, from.sw, from.sh)),
      clearRim_(from.alphaOr == 0 && ink_.x0 >= 1 && ink_.y0 >= 1 && ink_.x1 <= from.sw - 1 &&
                ink_.y1 <= from.sh - 1),
      fours_(from.stride < 32768 && from.sh < 32768 && std::abs(from.du) < (1 << 28) &&
             std::abs(from.dv) < (1 << 28)) {
    // Read only under an opacity (the draws at full opacity skip 256 divisions).
    if (sampler_.opacity == 255) return;
    for (uint32_t a = 0; a < 256; ++a) {
        faded_[a] = static_cast<uint8_t>((a * sampler_.opacity + 127) / 255);
    }
}

void CSpanBlender::fRow(uint32_t* to, int first, int last, int64_t u0, int64_t v0) const {
    const RowSampler& r = sampler_;
    const int64_t wLimit = static_cast<int64_t>(r.sw) << 16;
    const int64_t hLimit = static_cast<int64_t>(r.sh) << 16;
    int from = first;
    int end = last;
    if (clearRim_) {
        // Only samples with a texel in the ink can show; those have all four inside.
        inkOnly(u0, v0, from, end);
        innerRun(to, from, end, u0, v0);
        return;
    }
    int inFrom = first;
    int inTo = last;
    keepWhere(u0, r.du, perDu_, 0, wLimit, inFrom, inTo);
    keepWhere(v0, r.dv, perDv_, 0, hLimit, inFrom, inTo);
    from = inFrom;
    end = inTo;
    keepWhere(u0 - 32768, r.du, perDu_, 0, wLimit - 65536, from, end);
    keepWhere(v0 - 32768, r.dv, perDv_, 0, hLimit - 65536, from, end);
    edge(to, inFrom, from, u0, v0);
    const int ended = end;
    if (r.alphaOr == 0) inkOnly(u0, v0, from, end);
    innerRun(to, from, end, u0, v0);
    edge(to, ended, inTo, u0, v0);
}

// Narrows [from, to) to the samples with a texel in the ink: the rest are clear.
void CSpanBlender::inkOnly(int64_t u0, int64_t v0, int& from, int& end) const {
    keepWhere(u0 - 32768, sampler_.du, perDu_, static_cast<int64_t>(ink_.x0 - 1) << 16,
              static_cast<int64_t>(ink_.x1) << 16, from, end);
    keepWhere(v0 - 32768, sampler_.dv, perDv_, static_cast<int64_t>(ink_.y0 - 1) << 16,
              static_cast<int64_t>(ink_.y1) << 16, from, end);
}

// Everything below it inlined, as one loop nest per kind of draw.
[[gnu::flatten]] void CSpanBlender::innerRun(uint32_t* to, int from, int end, int64_t u0,
                                             int64_t v0) const {
    const RowSampler& r = sampler_;
    const int64_t u = u0 + r.du * from;
    const int64_t v = v0 + r.dv * from;
    if (r.alphaOr != 0) {
        if (r.opacity == 255) {
            inner<false, true>(to, from, end, u, v);
        } else {
            inner<true, true>(to, from, end, u, v);
        }
    } else if (r.opacity == 255) {
        inner<false, false>(to, from, end, u, v);
    } else {
        inner<true, false>(to, from, end, u, v);
    }
}

void CSpanBlender::edge(uint32_t* to, int from, int end, int64_t u0, int64_t v0) const {
    for (int x = from; x < end; ++x) {
        const uint32_t p =
            fFade(sampler_.edge(u0 + sampler_.du * x, v0 + sampler_.dv * x), sampler_.opacity);
        to[x] = fBlendScaled(p, to[x]);
    }
}

template <bool kFaded, bool kOpaque>
void CSpanBlender::inner(uint32_t* to, int from, int end, int64_t u, int64_t v) const {
    const int done = fours_ ? innerFours<kFaded, kOpaque>(to, from, end, u, v) : from;
    const int64_t skipped = done - from;
    innerOnes<kFaded, kOpaque>(to, done, end, u + sampler_.du * skipped, v + sampler_.dv * skipped);
}

// inner() four pixels at a time; answers the first pixel not done (from plus a multiple
// of four).
template <bool kFaded, bool kOpaque>
int CSpanBlender::innerFours(uint32_t* to, int from, int end, int64_t u, int64_t v) const {
    const RowSampler& r = sampler_;
    FourSamples at(u, v, r.du, r.dv);
    const __m128i opacity = _mm_set1_epi16(static_cast<short>(r.opacity));
    const TexelRows rows(r.base, r.stride);
    int x = from;
    for (; x + 4 <= end; x += 4, at.next()) {
        const FourTexels t = loadTexels(rows, at);
        // Sixteen clear texels leave the window as it is.
        if (!kOpaque && allClear(t)) continue;
        __m128i rb;
        __m128i ga;
        mixTexels(t, at, rb, ga);
        if (kOpaque) ga = _mm_or_si128(ga, _mm_set1_epi32(0x00FF0000));
        if (kFaded) ga = fadeAlpha(ga, opacity);
        auto* out = reinterpret_cast<__m128i*>(to + x);
        if (kOpaque && !kFaded) {
            _mm_storeu_si128(out, _mm_or_si128(rb, _mm_slli_epi16(ga, 8)));
            continue;
        }
        blendFour(out, rb, ga);
    }
    return x;
}

// One pixel at a time: the same sums as bilinear() and fBlendScaled(), the weights kept
// in 16-bit lanes and stepped with the sample; a + ((b - a) f >> 8) is
// (a (256 - f) + b f) >> 8.
template <bool kFaded, bool kOpaque>
void CSpanBlender::innerOnes(uint32_t* to, int from, int end, int64_t u, int64_t v) const {
    const RowSampler& r = sampler_;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightBits = _mm_set1_epi16(0x7F80);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(0, 0, 0, 0, 255, 0, 0, 0);
    int64_t uc = u - 32768;
    int64_t vc = v - 32768;
    auto lanes = [](int64_t a, int64_t b) {
        const auto lo = static_cast<short>(static_cast<uint16_t>(a & 0xFFFF));
        const auto hi = static_cast<short>(static_cast<uint16_t>(b & 0xFFFF));
        return _mm_set_epi16(hi, hi, hi, hi, lo, lo, lo, lo);
    };
    __m128i uv = lanes(uc, vc);  // low 16 bits of the sample: its fractions
    const __m128i step = lanes(r.du, r.dv);
    const size_t stride = static_cast<size_t>(r.stride);
    for (int x = from; x < end; ++x, uc += r.du, vc += r.dv, uv = _mm_add_epi16(uv, step)) {
        const uint32_t* r0 =
            r.base + static_cast<size_t>(vc >> 16) * stride + static_cast<size_t>(uc >> 16);
        const __m128i texels =
            _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + stride)));
        // a c b d; all four clear stays clear.
        if (!kOpaque && (_mm_movemask_epi8(_mm_cmpeq_epi8(texels, zero)) & 0x8888) == 0x8888) {
            continue;
        }
        const __m128i left = _mm_unpacklo_epi8(texels, zero);   // a, c
        const __m128i right = _mm_unpackhi_epi8(texels, zero);  // b, d
        // f << 7 of each axis: (2 (b - a) (f << 7)) >> 16 is (b - a) f >> 8, rounded down.
        const __m128i weights = _mm_and_si128(_mm_srli_epi16(uv, 1), weightBits);
        const __m128i across =
            _mm_add_epi16(left, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(right, left), 1),
                                                _mm_unpacklo_epi64(weights, weights)));
        const __m128i lower = _mm_unpackhi_epi64(across, across);
        __m128i p =
            _mm_add_epi16(across, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(lower, across), 1),
                                                  _mm_unpackhi_epi64(weights, weights)));
        if (kOpaque) p = _mm_or_si128(p, alphaLane);
        int a = _mm_extract_epi16(p, 3);
        if (kFaded) {
            a = faded_[static_cast<size_t>(a)];
            p = _mm_insert_epi16(p, a, 3);
        }
        if (a == 0) continue;
        if (a != 255) {
            const __m128i alpha = _mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(to[x])), zero);
            p = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(p, alpha), 8),
                              _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha)), 8));
        }
        to[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
    }
}

}  // namespace sdlplat
