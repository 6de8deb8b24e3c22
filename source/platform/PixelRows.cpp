/*
 * Copies, blends and prefetches rows of 32-bit pixels with vector instructions. The copy and blend
 * entry points ask fSimdInUse() on each call and hand the row to an AVX2 loop or to the SSE2 one,
 * which is also the sole path on other processor families. Each loop takes full vectors first and
 * finishes the leftover pixels in smaller steps, so no load or store goes past count. Nothing is
 * kept between calls.
 */
#include "platform/PixelRows.h"

#include <immintrin.h>

#include <cstring>

#include "platform/FrameScale.h"
#include "platform/Simd.h"

namespace {

// fLerpPixel() four pixels at a time: the same products and shift in 16-bit lanes.
void lerpRowsSse2(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
    auto half = [&](__m128i x, __m128i y) {
        // The weights add up to 256, so a sum is at most 255 * 256 = 65280 and fits an unsigned
        // 16-bit lane. The shift must be the logical one: 200 and 100 at w 64 give 38400 + 6400 =
        // 44800, negative as a signed lane, and 44800 >> 8 = 175.
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), 8);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Interleaving with zero widens each byte to a 16-bit lane: pixels 0 and 1 here, 2 and 3
        // in hi. Results never exceed 255, so the saturating pack below only narrows them.
        const __m128i lo = half(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) out[i] = fLerpPixel(a[i], b[i], w);
}

#if defined(__x86_64__) || defined(__i386__)
// Lets a single function use AVX2 while the rest of the file keeps the build's baseline; such a
// function may run only after the level check.
#define MORVANE_AVX2 __attribute__((target("avx2")))

// a (256 - w) + b w >> 8 in 16-bit lanes.
MORVANE_AVX2 inline __m256i lerpLanes(__m256i a, __m256i b, __m256i wa, __m256i wb) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)),
                             8);
}

// The same eight pixels at a time (each 128-bit half as the SSE2 loop's four).
MORVANE_AVX2 void lerpRowsAvx2(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out,
                               int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(256 - w));
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(w));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // AVX2 unpacks within each 128-bit half, so lo holds pixels 0, 1, 4, 5 and hi 2, 3, 6, 7.
        // The pack works by halves too, which restores the order.
        const __m256i lo =
            lerpLanes(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero), wa, wb);
        const __m256i hi =
            lerpLanes(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero), wa, wb);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    // At most seven pixels remain: of 15, eight are done above, four by SSE2 and three singly.
    lerpRowsSse2(a + i, b + i, w, out + i, count - i);
}

// Plain 32-byte moves: rows of a few hundred pixels at odd offsets, where the library's
// copy spends its time choosing a strategy.
MORVANE_AVX2 void copyRowAvx2(const uint32_t* from, int count, uint32_t* to) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
    }
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
    for (; i < count; ++i) to[i] = from[i];
}
#endif

void copyRowSse2(const uint32_t* from, int count, uint32_t* to) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
    for (; i < count; ++i) to[i] = from[i];
}

}  // namespace

void fCopyRow(const uint32_t* from, int count, uint32_t* to) {
#if defined(__x86_64__) || defined(__i386__)
    if (fSimdInUse() == ESimd::Avx2) {
        copyRowAvx2(from, count, to);
        return;
    }
#endif
    copyRowSse2(from, count, to);
}

void fPrefetchRow(const uint32_t* row, int count) {
    const auto* at = reinterpret_cast<const char*>(row);
    const auto* end = reinterpret_cast<const char*>(row + count);
    // One request a 64-byte line, from the line holding the first pixel.
    at -= reinterpret_cast<uintptr_t>(at) % 64;
    // Starting on a line boundary keeps the last line from being missed: 32 bytes from offset 48
    // end at 80, so offsets 0 and 64 are requested, where steps from 48 would jump to 112.
    for (; at < end; at += 64) _mm_prefetch(at, _MM_HINT_T0);
}

void fLerpRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count) {
#if defined(__x86_64__) || defined(__i386__)
    if (fSimdInUse() == ESimd::Avx2) {
        lerpRowsAvx2(a, b, w, out, count);
        return;
    }
#endif
    lerpRowsSse2(a, b, w, out, count);
}
