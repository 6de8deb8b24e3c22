// Sampling a turned, scaled picture row by row (the software renderer's own rotation):
// nearest, or bilinear between texel centres clamped at the picture's edge, with
// fractions in 1/256ths as the frame scaler's (fLerpPixel), so the same sums everywhere.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/FrameScale.h"
#include "platform/sdl/SdlBlend.h"

namespace sdlplat {

// Straight-alpha bilinear mix of four texels with fractions in 1/256ths.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy) {
    return fLerpPixel(fLerpPixel(a, b, fx), fLerpPixel(c, d, fx), fy);
}

// mix() of two horizontally adjacent texels in each of two rows, four channels at once;
// the same sums and shifts, so the same result to the bit.
inline uint32_t bilinear(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
    const __m128i left = _mm_unpacklo_epi64(top, bottom);   // a, c
    const __m128i right = _mm_unpackhi_epi64(top, bottom);  // b, d
    const __m128i across = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<short>(256 - fx))),
                      _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<short>(fx)))),
        8);  // fLerpPixel(a, b), fLerpPixel(c, d)
    const __m128i lower = _mm_unpackhi_epi64(across, across);
    const __m128i down = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(across, _mm_set1_epi16(static_cast<short>(256 - fy))),
                      _mm_mullo_epi16(lower, _mm_set1_epi16(static_cast<short>(fy)))),
        8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(down, zero)));
}

// One row of the turned picture: pixels [first, last) sampled from 16.16 picture
// coordinates (u, v) at x = first, stepping by (du, dv).
struct RowSampler {
    const uint32_t* base;
    int stride;
    int sw;
    int sh;
    int64_t du;
    int64_t dv;
    uint32_t alphaOr;
    uint32_t opacity;

    void nearest(uint32_t* row, int first, int last, int64_t u, int64_t v) const {
        const int64_t wLimit = static_cast<int64_t>(sw) << 16;
        const int64_t hLimit = static_cast<int64_t>(sh) << 16;
        for (int x = first; x < last; ++x, u += du, v += dv) {
            if (u < 0 || v < 0 || u >= wLimit || v >= hLimit) {
                row[x] = 0;
                continue;
            }
            row[x] =
                fFade(base[static_cast<size_t>(v >> 16) * stride + (u >> 16)] | alphaOr, opacity);
        }
    }

    // Bilinear between texel centres, clamped to the picture's edge.
    template <bool kFaded>
    void linear(uint32_t* row, int first, int last, int64_t u, int64_t v) const {
        const int64_t wLimit = static_cast<int64_t>(sw) << 16;
        const int64_t hLimit = static_cast<int64_t>(sh) << 16;
        // Sample points (less half a texel) from which both neighbours lie inside.
        const auto uInner = static_cast<uint64_t>(wLimit - 65536);
        const auto vInner = static_cast<uint64_t>(hLimit - 65536);
        for (int x = first; x < last; ++x, u += du, v += dv) {
            const int64_t uc = u - 32768;
            const int64_t vc = v - 32768;
            if (static_cast<uint64_t>(uc) < uInner && static_cast<uint64_t>(vc) < vInner) {
                // All four texels inside: no clamping, and a clear patch stays clear.
                const uint32_t* r0 =
                    base + static_cast<size_t>(vc >> 16) * stride + static_cast<size_t>(uc >> 16);
                const uint32_t* r1 = r0 + stride;
                if (alphaOr == 0 && ((r0[0] | r0[1] | r1[0] | r1[1]) >> 24) == 0) {
                    row[x] = 0;
                    continue;
                }
                const uint32_t p = bilinear(r0, r1, static_cast<uint32_t>((uc >> 8) & 0xFF),
                                            static_cast<uint32_t>((vc >> 8) & 0xFF)) |
                                   alphaOr;
                row[x] = kFaded ? fFade(p, opacity) : p;
                continue;
            }
            if (u < 0 || v < 0 || u >= wLimit || v >= hLimit) {
                row[x] = 0;
                continue;
            }
            row[x] = fFade(edge(u, v), opacity);
        }
    }

    // A sample near the picture's edge (inside it, but not all four texels are):
    // the neighbours beyond the edge are the edge's own.
    uint32_t edge(int64_t u, int64_t v) const {
        const int64_t wLimit = static_cast<int64_t>(sw) << 16;
        const int64_t hLimit = static_cast<int64_t>(sh) << 16;
        const int64_t ucc = std::clamp<int64_t>(u - 32768, 0, wLimit - 65536);
        const int64_t vcc = std::clamp<int64_t>(v - 32768, 0, hLimit - 65536);
        const int tx = static_cast<int>(ucc >> 16);
        const int ty = static_cast<int>(vcc >> 16);
        const int tx1 = std::min(tx + 1, sw - 1);
        const int ty1 = std::min(ty + 1, sh - 1);
        const uint32_t* r0 = base + static_cast<size_t>(ty) * stride;
        const uint32_t* r1 = base + static_cast<size_t>(ty1) * stride;
        return mix(r0[tx], r0[tx1], r1[tx], r1[tx1], static_cast<uint32_t>((ucc >> 8) & 0xFF),
                   static_cast<uint32_t>((vcc >> 8) & 0xFF)) |
               alphaOr;
    }
};

}  // namespace sdlplat
