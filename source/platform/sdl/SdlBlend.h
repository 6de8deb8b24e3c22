// Blending pixels exactly as SDL's software renderer blends them: a pixel with its own
// alpha over an opaque one (RGB888), and an opaque picture under one opacity. SDL
// versions differ in the rule; which one this SDL uses is found out once, by comparing
// with SDL's own blit.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace sdlplat {

enum class BlendRule { Scaled, Stepped, Unknown };

// The rule of this SDL's blit of translucent ARGB pixels onto RGB888; Unknown when
// neither form matches it to the bit.
BlendRule fBlendRule();
// Whether SDL's blit of an opaque RGB888 picture under this surface-wide alpha onto
// RGB888 gives fBlendStepped() of it to the bit (SDL may have forms of its own for some).
bool fFadedOpaqueMatches(int alpha);

// Alpha scaled by the draw's opacity (0..255), colour untouched.
inline uint32_t fFade(uint32_t p, uint32_t opacity) {
    if (opacity == 255) return p;
    return (p & 0x00FFFFFFu) | ((((p >> 24) * opacity + 127) / 255) << 24);
}

// The scaled rule: s a / 256 + d (255 - a) / 256 per channel, each rounded down.
inline uint32_t fBlendScaled(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    const uint32_t b = 255 - a;
    const uint32_t rb =
        ((((src & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((dst & 0xFF00FFu) * b) >> 8) & 0xFF00FFu);
    const uint32_t g = ((((src >> 8) & 0xFFu) * a) >> 8) + ((((dst >> 8) & 0xFFu) * b) >> 8);
    return rb | (g << 8);
}

// The stepped rule: d + ((s - d) a >> 8) per channel.
inline uint32_t fBlendStepped(uint32_t src, uint32_t dst) {
    const int a = static_cast<int>(src >> 24);
    if (a == 0) return dst;
    if (a == 255) return src;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int sc = static_cast<int>((src >> shift) & 0xFF);
        const int dc = static_cast<int>((dst >> shift) & 0xFF);
        out |= static_cast<uint32_t>((dc + (((sc - dc) * a) >> 8)) & 0xFF) << shift;
    }
    return out;
}

// fBlendScaled on four pixels at a time, the same products and shifts in 16-bit lanes;
// answers how many pixels it did (a multiple of four).
inline int fBlendScaledFours(const uint32_t* from, int count, uint32_t* to) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i ones = _mm_set1_epi16(255);
    auto half = [&](__m128i src, __m128i dst) {
        __m128i a = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i b = _mm_sub_epi16(ones, a);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(src, a), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(dst, b), 8));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i alpha = _mm_srli_epi32(src, 24);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, full);
        // Four clear pixels leave the window as it is; four opaque ones replace it.
        const int clearBits = _mm_movemask_epi8(clear);
        if (clearBits == 0xFFFF) continue;
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), src);
            continue;
        }
        const __m128i mixed =
            _mm_packus_epi16(half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                             half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero)));
        __m128i out = _mm_or_si128(_mm_and_si128(opaque, src), _mm_andnot_si128(opaque, mixed));
        out = _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), out);
    }
    return i;
}

// fBlendStepped of opaque pixels under one alpha (1..254) over `to`, four at a time: d + ((s - d) a
// >> 8), rounded down, as (((s - d) << 7) (a << 1)) >> 16 in 16-bit lanes.
inline void fBlendRowUnder(const uint32_t* from, int count, uint32_t alpha, uint32_t* to) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(static_cast<short>(alpha << 1));
    auto half = [&](__m128i src, __m128i dst) {
        return _mm_add_epi16(dst,
                             _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(src, dst), 7), weight));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(to + i),
            _mm_packus_epi16(half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                             half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero))));
    }
    for (; i < count; ++i) to[i] = fBlendStepped((alpha << 24) | (from[i] & 0xFFFFFFu), to[i]);
}

// fBlendScaledFours eight pixels at a time where the processor has AVX2 (Simd.h); answers
// how many it did (a multiple of eight, none without AVX2).
int fBlendScaledEights(const uint32_t* from, int count, uint32_t* to);

// `count` pixels with their own alpha over `to` by the rule (Scaled or Stepped).
inline void fBlendRow(BlendRule rule, const uint32_t* from, int count, uint32_t* to) {
    if (rule == BlendRule::Scaled) {
        int done = count >= 8 ? fBlendScaledEights(from, count, to) : 0;
        done += fBlendScaledFours(from + done, count - done, to + done);
        for (int i = done; i < count; ++i) to[i] = fBlendScaled(from[i], to[i]);
    } else {
        for (int i = 0; i < count; ++i) to[i] = fBlendStepped(from[i], to[i]);
    }
}

}  // namespace sdlplat
