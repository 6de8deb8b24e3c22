// The look at SDL's own blit that tells which blend rule it uses.
#include "platform/sdl/SdlBlend.h"

#include <SDL.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Simd.h"

namespace sdlplat {

namespace {

// SDL's own blit of translucent ARGB pixels onto RGB888 compared with each form, over
// every alpha and a spread of colours; Unknown when neither matches it to the bit.
BlendRule findBlendRule() {
    // The width covers every alpha, since column x carries alpha x. The 24 rows give each alpha 24
    // different pairs of colours.
    constexpr int kW = 256;
    constexpr int kH = 24;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    BlendRule found = BlendRule::Unknown;
    if (src != nullptr && dst != nullptr) {
        // The blit overwrites the destination, so the old colours are kept here to feed the two
        // formulas afterwards.
        std::vector<uint32_t> before(static_cast<size_t>(kW) * kH);
        // A fixed seed tests the same colours in each run.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after a few steps, so they are dropped.
            return seed >> 8;
        };
        for (int y = 0; y < kH; ++y) {
            // Rows are reached through the pitch, counted in bytes, because SDL may pad a row
            // beyond its pixels.
            auto* s =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
            auto* d =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
            for (int x = 0; x < kW; ++x) {
                s[x] = (static_cast<uint32_t>(x) << 24) | (next() & 0xFFFFFFu);
                d[x] = 0xFF000000u | (next() & 0xFFFFFFu);
                before[static_cast<size_t>(y) * kW + x] = d[x];
            }
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        // When a surface could not be made or the blit fails, the rule stays Unknown.
        if (SDL_BlitSurface(src, nullptr, dst, nullptr) == 0) {
            bool scaled = true;
            bool stepped = true;
            for (int y = 0; y < kH; ++y) {
                const auto* s = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
                const auto* d = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(dst->pixels) + y * dst->pitch);
                for (int x = 0; x < kW; ++x) {
                    const uint32_t was = before[static_cast<size_t>(y) * kW + x];
                    const uint32_t got = d[x] & 0xFFFFFFu;
                    // Each flag stays false after its first mismatch. The top byte is masked off
                    // because RGB888 gives it no meaning.
                    scaled = scaled && (fBlendScaled(s[x], was) & 0xFFFFFFu) == got;
                    stepped = stepped && (fBlendStepped(s[x], was) & 0xFFFFFFu) == got;
                }
            }
            // Scaled is preferred should both forms match every pixel.
            found = scaled ? BlendRule::Scaled : stepped ? BlendRule::Stepped : BlendRule::Unknown;
        }
    }
    if (src != nullptr) SDL_FreeSurface(src);
    if (dst != nullptr) SDL_FreeSurface(dst);
    return found;
}

// The opacities at which SDL's blit of an opaque RGB888 picture under a surface-wide
// alpha onto RGB888 gives fBlendStepped() of the picture with that alpha to the bit,
// over a spread of colours (SDL may have forms of its own for some opacities).
std::array<bool, 256> findFadedOpaqueMatches() {
    constexpr int kW = 64;
    constexpr int kH = 16;
    std::array<bool, 256> matches{};
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    // With no padding between rows, the pixels can be walked as one flat array. Any other pitch
    // leaves every entry false.
    if (src != nullptr && dst != nullptr && src->pitch == kW * 4 && dst->pitch == kW * 4) {
        auto* s = static_cast<uint32_t*>(src->pixels);
        auto* d = static_cast<uint32_t*>(dst->pixels);
        std::vector<uint32_t> before(static_cast<size_t>(kW) * kH);
        uint32_t seed = 4321;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (size_t i = 0; i < before.size(); ++i) {
            s[i] = 0xFF000000u | (next() & 0xFFFFFFu);
            before[i] = 0xFF000000u | (next() & 0xFFFFFFu);
        }
        // The source format has no alpha channel, so SDL starts it without blending, and the
        // surface-wide alpha needs blending switched on.
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        // Opacities 0 and 255 are not measured and stay false.
        for (uint32_t a = 1; a < 255; ++a) {
            // Each opacity needs the original destination again, since the previous blit changed
            // it.
            std::copy(before.begin(), before.end(), d);
            SDL_SetSurfaceAlphaMod(src, static_cast<Uint8>(a));
            if (SDL_BlitSurface(src, nullptr, dst, nullptr) != 0) continue;
            bool same = true;
            for (size_t i = 0; i < before.size() && same; ++i) {
                // The opacity takes the place of the pixel's top byte: at 128, 0xFF102030 is
                // blended as 0x80102030.
                same = (fBlendStepped((a << 24) | (s[i] & 0xFFFFFFu), before[i]) & 0xFFFFFFu) ==
                       (d[i] & 0xFFFFFFu);
            }
            matches[a] = same;
        }
    }
    if (src != nullptr) SDL_FreeSurface(src);
    if (dst != nullptr) SDL_FreeSurface(dst);
    return matches;
}

#if defined(__x86_64__) || defined(__i386__)
// Lets the compiler use AVX2 in the marked functions alone, while the rest still runs on older
// processors. They may be called only after a check at run time.
#define MORVANE_AVX2 __attribute__((target("avx2")))

// s a >> 8 + d (255 - a) >> 8 of one half's channels (16-bit lanes).
MORVANE_AVX2 inline __m256i scaledHalf(__m256i src, __m256i dst) {
    // Each pixel fills four 16-bit lanes with alpha in the last; the two shuffles copy it over all
    // four lanes.
    __m256i a = _mm256_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i b = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    // The products are cut down separately. With source 200, destination 100 and alpha 128, that
    // is 25600 >> 8 = 100 plus 12700 >> 8 = 49, so 149. The largest product, 65025, fits 16 bits
    // only as unsigned, hence the logical shift.
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(src, a), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(dst, b), 8));
}

// fBlendScaledFours' lanes, twice as wide.
MORVANE_AVX2 int blendScaledEightsAvx2(const uint32_t* from, int count, uint32_t* to) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    int i = 0;
    // Whole groups of eight only: a count of 21 handles 16 and returns 16, the index from which
    // the caller has to go on.
    for (; i + 8 <= count; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i alpha = _mm256_srli_epi32(src, 24);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        // Eight clear pixels leave the window as it is, unread; eight opaque ones replace it.
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, full);
        auto* at = reinterpret_cast<__m256i*>(to + i);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(at, src);
            continue;
        }
        const __m256i dst = _mm256_loadu_si256(at);
        // Unpacking and packing both work within 128-bit halves, so the pixels come back in their
        // original order.
        const __m256i mixed = _mm256_packus_epi16(
            scaledHalf(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero)),
            scaledHalf(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero)));
        // The formula alone would turn an opaque 255 into 254 and a 200 under a clear pixel into
        // 199. Opaque pixels are therefore taken from the source and clear ones from the
        // destination.
        __m256i out = _mm256_blendv_epi8(mixed, src, opaque);
        out = _mm256_blendv_epi8(out, dst, clear);
        _mm256_storeu_si256(at, out);
    }
    return i;
}
#endif

}  // namespace

int fBlendScaledEights(const uint32_t* from, int count, uint32_t* to) {
#if defined(__x86_64__) || defined(__i386__)
    // Without AVX2 the answer is 0: no pixel was done, and the caller starts from the first one.
    if (fSimdInUse() == ESimd::Avx2) return blendScaledEightsAvx2(from, count, to);
#endif
    return 0;
}

BlendRule fBlendRule() {
    // Measured at the first call and kept, so the test surfaces are made once.
    static const BlendRule rule = findBlendRule();
    return rule;
}

bool fFadedOpaqueMatches(int alpha) {
    static const std::array<bool, 256> matches = findFadedOpaqueMatches();
    // Alpha must lie in 0 to 255; it is used as an index without a check.
    return matches[static_cast<size_t>(alpha)];
}

}  // namespace sdlplat
