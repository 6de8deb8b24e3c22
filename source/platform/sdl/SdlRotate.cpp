// Rotated and translucent draws on the software renderer. SDL's own path for a rotation
// scales the picture into a new surface, rotates that into another and then blends it,
// allocating both every draw; one pass from the picture into a reused streaming texture
// costs a fraction of that. A translucent picture with its own alpha blends several times
// faster once the draw's opacity is folded into its pixels. While drawing goes straight
// into the window, unscaled draws at full opacity are copied or blended there too.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/FrameScale.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlTestHooks.h"

namespace sdlplat {

namespace {

int gSpanDraws = 0;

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

// Alpha scaled by the draw's opacity (0..255), colour untouched.
inline uint32_t fade(uint32_t p, uint32_t opacity) {
    if (opacity == 255) return p;
    return (p & 0x00FFFFFFu) | ((((p >> 24) * opacity + 127) / 255) << 24);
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
                fade(base[static_cast<size_t>(v >> 16) * stride + (u >> 16)] | alphaOr, opacity);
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
                row[x] = kFaded ? fade(p, opacity) : p;
                continue;
            }
            if (u < 0 || v < 0 || u >= wLimit || v >= hLimit) {
                row[x] = 0;
                continue;
            }
            row[x] = fade(edge(u, v), opacity);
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

bool ensureScratch(int w, int h) {
    State& s = state();
    if (s.scratch != nullptr && s.scratchW >= w && s.scratchH >= h) return true;
    if (s.scratch != nullptr) SDL_DestroyTexture(s.scratch);
    s.scratchW = std::max(w, s.scratchW);
    s.scratchH = std::max(h, s.scratchH);
    s.scratch = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  s.scratchW, s.scratchH);
    return s.scratch != nullptr;
}

// The scratch picture onto the back buffer, blended by its own alpha alone.
void blitScratch(const SDL_Rect& area, int x, int y) {
    State& s = state();
    SDL_SetTextureBlendMode(s.scratch, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(s.scratch, 255);
    const SDL_Rect dst{x, y, area.w, area.h};
    SDL_RenderCopy(s.renderer, s.scratch, &area, &dst);
}

// SDL's blend of a pixel with its own alpha over an opaque one (RGB888), in the two
// forms SDL versions use; which one this SDL uses is found out once (blendRule).
inline uint32_t blendScaled(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    const uint32_t b = 255 - a;
    const uint32_t rb =
        ((((src & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((dst & 0xFF00FFu) * b) >> 8) & 0xFF00FFu);
    const uint32_t g = ((((src >> 8) & 0xFFu) * a) >> 8) + ((((dst >> 8) & 0xFFu) * b) >> 8);
    return rb | (g << 8);
}

// blendScaled on four pixels at a time, the same products and shifts in 16-bit lanes;
// answers how many pixels it did (a multiple of four).
int blendScaledFours(const uint32_t* from, int count, uint32_t* to) {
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

inline uint32_t blendStepped(uint32_t src, uint32_t dst) {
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

// blendStepped of pixels under one alpha (1..254), four at a time: d + ((s - d) a >> 8),
// rounded down, as (((s - d) << 7) (a << 1)) >> 16 in 16-bit lanes.
void blendSteppedUnder(const uint32_t* from, int count, uint32_t alpha, uint32_t* to) {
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
    for (; i < count; ++i) to[i] = blendStepped((alpha << 24) | (from[i] & 0xFFFFFFu), to[i]);
}

enum class BlendRule { Scaled, Stepped, Unknown };

// SDL's own blit of translucent ARGB pixels onto RGB888 compared with each form, over
// every alpha and a spread of colours; Unknown when neither matches it to the bit.
BlendRule findBlendRule() {
    constexpr int kW = 256;
    constexpr int kH = 24;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    BlendRule found = BlendRule::Unknown;
    if (src != nullptr && dst != nullptr) {
        std::vector<uint32_t> before(static_cast<size_t>(kW) * kH);
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int y = 0; y < kH; ++y) {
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
                    scaled = scaled && (blendScaled(s[x], was) & 0xFFFFFFu) == got;
                    stepped = stepped && (blendStepped(s[x], was) & 0xFFFFFFu) == got;
                }
            }
            found = scaled ? BlendRule::Scaled : stepped ? BlendRule::Stepped : BlendRule::Unknown;
        }
    }
    if (src != nullptr) SDL_FreeSurface(src);
    if (dst != nullptr) SDL_FreeSurface(dst);
    return found;
}

BlendRule blendRule() {
    static const BlendRule rule = findBlendRule();
    return rule;
}

// The opacities at which SDL's blit of an opaque RGB888 picture under a surface-wide
// alpha onto RGB888 gives blendStepped() of the picture with that alpha to the bit,
// over a spread of colours (SDL may have forms of its own for some opacities).
std::array<bool, 256> findFadedOpaqueMatches() {
    constexpr int kW = 64;
    constexpr int kH = 16;
    std::array<bool, 256> matches{};
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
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
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        for (uint32_t a = 1; a < 255; ++a) {
            std::copy(before.begin(), before.end(), d);
            SDL_SetSurfaceAlphaMod(src, static_cast<Uint8>(a));
            if (SDL_BlitSurface(src, nullptr, dst, nullptr) != 0) continue;
            bool same = true;
            for (size_t i = 0; i < before.size() && same; ++i) {
                same = (blendStepped((a << 24) | (s[i] & 0xFFFFFFu), before[i]) & 0xFFFFFFu) ==
                       (d[i] & 0xFFFFFFu);
            }
            matches[a] = same;
        }
    }
    if (src != nullptr) SDL_FreeSurface(src);
    if (dst != nullptr) SDL_FreeSurface(dst);
    return matches;
}

bool fadedOpaqueMatches(int alpha) {
    static const std::array<bool, 256> matches = findFadedOpaqueMatches();
    return matches[static_cast<size_t>(alpha)];
}

// Drawing straight into the window's pixels: only while the frame is drawn there and
// the blend can be made exactly as SDL makes it. Sends queued draws out first.
struct DirectTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    BlendRule rule = BlendRule::Unknown;

    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
    }
    void blend(const uint32_t* from, int count, uint32_t* to) const {
        if (rule == BlendRule::Scaled) {
            const int done = blendScaledFours(from, count, to);
            for (int i = done; i < count; ++i) to[i] = blendScaled(from[i], to[i]);
        } else {
            for (int i = 0; i < count; ++i) to[i] = blendStepped(from[i], to[i]);
        }
    }
};

bool directTarget(DirectTarget& out) {
    State& s = state();
    if (!s.direct || !s.ownBlend) return false;
    const BlendRule rule = blendRule();
    if (rule == BlendRule::Unknown) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        surface->w < s.width || surface->h < s.height || SDL_MUSTLOCK(surface)) {
        return false;
    }
    SDL_RenderFlush(s.renderer);
    out.pixels = static_cast<uint8_t*>(surface->pixels);
    out.pitch = surface->pitch;
    out.rule = rule;
    return true;
}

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

// The texels [x0, x1) x [y0, y1) that hold every one not clear (x0 == x1 when none).
struct InkBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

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

// A smooth turned picture blended straight into the window by SDL's scaled rule, each
// pixel as it is sampled. A row splits exactly into the run whose four texels all lie
// inside the picture, sampled without a test, and the runs at the edge, sampled as
// RowSampler does; samples outside the picture are clear and leave the window as it is.
struct SpanBlender {
    RowSampler sampler;
    std::array<uint8_t, 256> faded{};  // alpha under the draw's opacity
    double perDu;
    double perDv;
    InkBox ink;
    // No ink on the picture's outermost texels: a sample at the edge takes its colour
    // from those alone (the weight of a texel beyond them is nought), so it is clear.
    bool clearRim;
    // The picture small enough for 16-bit texel coordinates and a stride in one
    // multiply-add, and steps small enough that four of them fit 32 bits.
    bool fours;

    explicit SpanBlender(const RowSampler& from)
        : sampler(from),
          perDu(from.du == 0 ? 0.0 : 1.0 / static_cast<double>(from.du)),
          perDv(from.dv == 0 ? 0.0 : 1.0 / static_cast<double>(from.dv)),
          ink(inkBox(from.base, from.stride, from.sw, from.sh)),
          clearRim(from.alphaOr == 0 && ink.x0 >= 1 && ink.y0 >= 1 && ink.x1 <= from.sw - 1 &&
                   ink.y1 <= from.sh - 1),
          fours(from.stride < 32768 && from.sh < 32768 && std::abs(from.du) < (1 << 28) &&
                std::abs(from.dv) < (1 << 28)) {
        // Read only under an opacity (the draws at full opacity skip 256 divisions).
        if (sampler.opacity == 255) return;
        for (uint32_t a = 0; a < 256; ++a) {
            faded[a] = static_cast<uint8_t>((a * sampler.opacity + 127) / 255);
        }
    }

    // Pixels [first, last) of a window row; the sample at x is (u0, v0) + x (du, dv).
    void row(uint32_t* to, int first, int last, int64_t u0, int64_t v0) const {
        const RowSampler& r = sampler;
        const int64_t wLimit = static_cast<int64_t>(r.sw) << 16;
        const int64_t hLimit = static_cast<int64_t>(r.sh) << 16;
        int from = first;
        int end = last;
        if (clearRim) {
            // Only samples with a texel in the ink can show; those have all four inside.
            inkOnly(u0, v0, from, end);
            innerRun(to, from, end, u0, v0);
            return;
        }
        int inFrom = first;
        int inTo = last;
        keepWhere(u0, r.du, perDu, 0, wLimit, inFrom, inTo);
        keepWhere(v0, r.dv, perDv, 0, hLimit, inFrom, inTo);
        from = inFrom;
        end = inTo;
        keepWhere(u0 - 32768, r.du, perDu, 0, wLimit - 65536, from, end);
        keepWhere(v0 - 32768, r.dv, perDv, 0, hLimit - 65536, from, end);
        edge(to, inFrom, from, u0, v0);
        const int ended = end;
        if (r.alphaOr == 0) inkOnly(u0, v0, from, end);
        innerRun(to, from, end, u0, v0);
        edge(to, ended, inTo, u0, v0);
    }

    // Narrows [from, to) to the samples with a texel in the ink: the rest are clear.
    void inkOnly(int64_t u0, int64_t v0, int& from, int& end) const {
        keepWhere(u0 - 32768, sampler.du, perDu, static_cast<int64_t>(ink.x0 - 1) << 16,
                  static_cast<int64_t>(ink.x1) << 16, from, end);
        keepWhere(v0 - 32768, sampler.dv, perDv, static_cast<int64_t>(ink.y0 - 1) << 16,
                  static_cast<int64_t>(ink.y1) << 16, from, end);
    }

    void innerRun(uint32_t* to, int from, int end, int64_t u0, int64_t v0) const {
        const RowSampler& r = sampler;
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

    void edge(uint32_t* to, int from, int end, int64_t u0, int64_t v0) const {
        for (int x = from; x < end; ++x) {
            const uint32_t p =
                fade(sampler.edge(u0 + sampler.du * x, v0 + sampler.dv * x), sampler.opacity);
            to[x] = blendScaled(p, to[x]);
        }
    }

    template <bool kFaded, bool kOpaque>
    void inner(uint32_t* to, int from, int end, int64_t u, int64_t v) const {
        const int done = fours ? innerFours<kFaded, kOpaque>(to, from, end, u, v) : from;
        const int64_t skipped = done - from;
        innerOnes<kFaded, kOpaque>(to, done, end, u + sampler.du * skipped,
                                   v + sampler.dv * skipped);
    }

    // inner() four pixels at a time. A register holds one channel pair of four pixels,
    // red and blue (px & 0x00FF00FF) or green and alpha ((px >> 8) & 0x00FF00FF), each
    // channel in a 16-bit lane: the same sums and shifts as one pixel at a time, with no
    // unpacking. The blend's three outcomes (keep, replace, mix) are chosen by mask.
    // Every sample of the run has its four texels inside, so 32-bit lanes hold its 16.16
    // coordinates exactly and one multiply-add gives its texel's index. Answers the
    // first pixel not done (from plus a multiple of four).
    template <bool kFaded, bool kOpaque>
    int innerFours(uint32_t* to, int from, int end, int64_t u, int64_t v) const {
        const RowSampler& r = sampler;
        auto spread = [](int64_t start, int64_t step) {
            return _mm_set_epi32(static_cast<int32_t>(start + 3 * step),
                                 static_cast<int32_t>(start + 2 * step),
                                 static_cast<int32_t>(start + step), static_cast<int32_t>(start));
        };
        __m128i us = spread(u - 32768, r.du);
        __m128i vs = spread(v - 32768, r.dv);
        const __m128i uStep = _mm_set1_epi32(static_cast<int32_t>(4 * r.du));
        const __m128i vStep = _mm_set1_epi32(static_cast<int32_t>(4 * r.dv));
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(255);
        const __m128i pairMask = _mm_set1_epi32(0x00FF00FF);
        const __m128i alphaHalf = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
        const __m128i opaqueAlpha = _mm_set1_epi32(255);
        const __m128i oneAndStride = _mm_set1_epi32(
            static_cast<int32_t>((static_cast<uint32_t>(r.stride) << 16) | 1u));  // x + y * stride
        const __m128i opacity = _mm_set1_epi16(static_cast<short>(r.opacity));
        const size_t stride = static_cast<size_t>(r.stride);
        const uint32_t* const base = r.base;  // held in a register across the stores
        // a + ((b - a) f >> 8), rounded down, with f << 7 in w: (2 (b - a) w) >> 16.
        auto towards = [](__m128i a, __m128i b, __m128i w) {
            return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 1), w));
        };
        // f << 7 in both halves of each lane, f the sample's bits 8..15.
        auto weights = [](__m128i at) {
            const __m128i w = _mm_and_si128(_mm_srli_epi32(at, 1), _mm_set1_epi32(0x7F80));
            return _mm_or_si128(w, _mm_slli_epi32(w, 16));
        };
        // The four pixels' left and right texels of a texel row.
        auto texels = [](const uint32_t* p0, const uint32_t* p1, const uint32_t* p2,
                         const uint32_t* p3, __m128i& left, __m128i& right) {
            auto two = [](const uint32_t* p) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            };
            const __m128i first = _mm_unpacklo_epi32(two(p0), two(p1));   // l0 l1 r0 r1
            const __m128i second = _mm_unpacklo_epi32(two(p2), two(p3));  // l2 l3 r2 r3
            left = _mm_unpacklo_epi64(first, second);
            right = _mm_unpackhi_epi64(first, second);
        };
        auto over = [full](__m128i p, __m128i dst, __m128i alpha) {
            return _mm_add_epi16(
                _mm_srli_epi16(_mm_mullo_epi16(p, alpha), 8),
                _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha)), 8));
        };
        alignas(16) int32_t at[4];
        int x = from;
        for (; x + 4 <= end; x += 4, us = _mm_add_epi32(us, uStep), vs = _mm_add_epi32(vs, vStep)) {
            _mm_store_si128(
                reinterpret_cast<__m128i*>(at),
                _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(us, 16), _mm_and_si128(vs, alphaHalf)),
                               oneAndStride));
            const uint32_t* p0 = base + at[0];
            const uint32_t* p1 = base + at[1];
            const uint32_t* p2 = base + at[2];
            const uint32_t* p3 = base + at[3];
            __m128i a;
            __m128i b;
            __m128i c;
            __m128i d;
            texels(p0, p1, p2, p3, a, b);
            texels(p0 + stride, p1 + stride, p2 + stride, p3 + stride, c, d);
            if (!kOpaque) {
                // Sixteen clear texels leave the window as it is.
                const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(any, 24), zero)) == 0xFFFF) {
                    continue;
                }
            }
            __m128i rb;
            __m128i ga;
            const __m128i flat = _mm_and_si128(
                _mm_cmpeq_epi32(a, b), _mm_and_si128(_mm_cmpeq_epi32(a, c), _mm_cmpeq_epi32(a, d)));
            if (_mm_movemask_epi8(flat) == 0xFFFF) {
                // Four equal texels under each pixel (a flat patch of the picture): their
                // mix is the texel itself.
                rb = _mm_and_si128(a, pairMask);
                ga = _mm_srli_epi16(a, 8);
            } else {
                const __m128i wu = weights(us);
                const __m128i wv = weights(vs);
                auto mixed = [&](__m128i ta, __m128i tb, __m128i tc, __m128i td) {
                    return towards(towards(ta, tb, wu), towards(tc, td, wu), wv);
                };
                rb = mixed(_mm_and_si128(a, pairMask), _mm_and_si128(b, pairMask),
                           _mm_and_si128(c, pairMask), _mm_and_si128(d, pairMask));
                ga = mixed(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8), _mm_srli_epi16(c, 8),
                           _mm_srli_epi16(d, 8));
            }
            if (kOpaque) ga = _mm_or_si128(ga, _mm_set1_epi32(0x00FF0000));
            if (kFaded) {
                // Alpha under the opacity: (a o + 127) / 255, as (n + 1 + (n >> 8)) >> 8
                // (exact for every n below 65280).
                const __m128i n = _mm_add_epi16(_mm_mullo_epi16(ga, opacity), _mm_set1_epi16(127));
                const __m128i faded = _mm_srli_epi16(
                    _mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), _mm_srli_epi16(n, 8)), 8);
                ga = _mm_or_si128(_mm_andnot_si128(alphaHalf, ga), _mm_and_si128(alphaHalf, faded));
            }
            const __m128i picked = _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
            auto* out = reinterpret_cast<__m128i*>(to + x);
            if (kOpaque && !kFaded) {
                _mm_storeu_si128(out, picked);
                continue;
            }
            const __m128i alpha = _mm_srli_epi32(ga, 16);
            const __m128i opaque = _mm_cmpeq_epi32(alpha, opaqueAlpha);
            if (_mm_movemask_epi8(opaque) == 0xFFFF) {
                _mm_storeu_si128(out, picked);
                continue;
            }
            const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
            if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
            const __m128i dst = _mm_loadu_si128(out);
            const __m128i weight = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
            const __m128i blended =
                _mm_or_si128(over(rb, _mm_and_si128(dst, pairMask), weight),
                             _mm_slli_epi16(over(ga, _mm_srli_epi16(dst, 8), weight), 8));
            __m128i result =
                _mm_or_si128(_mm_and_si128(opaque, picked), _mm_andnot_si128(opaque, blended));
            result = _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, result));
            _mm_storeu_si128(out, result);
        }
        return x;
    }
    // One pixel at a time: the same sums as bilinear() and blendScaled(), the weights kept
    // in 16-bit lanes and stepped with the sample; a + ((b - a) f >> 8) is
    // (a (256 - f) + b f) >> 8.
    template <bool kFaded, bool kOpaque>
    void innerOnes(uint32_t* to, int from, int end, int64_t u, int64_t v) const {
        const RowSampler& r = sampler;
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
            __m128i p = _mm_add_epi16(
                across, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(lower, across), 1),
                                        _mm_unpackhi_epi64(weights, weights)));
            if (kOpaque) p = _mm_or_si128(p, alphaLane);
            int a = _mm_extract_epi16(p, 3);
            if (kFaded) {
                a = faded[static_cast<size_t>(a)];
                p = _mm_insert_epi16(p, a, 3);
            }
            if (a == 0) continue;
            if (a != 255) {
                const __m128i alpha = _mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3));
                const __m128i dst =
                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(to[x])), zero);
                p = _mm_add_epi16(
                    _mm_srli_epi16(_mm_mullo_epi16(p, alpha), 8),
                    _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha)), 8));
            }
            to[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
        }
    }
};

}  // namespace

void fDrawRotatedSoftware(const Image& image, bool keyed, double cx, double cy, double scale,
                          double angle, bool mirror) {
    const int alpha = fDrawAlpha();
    if (alpha == 0) return;
    fResolveClear();
    State& s = state();
    const TexturePair& t = *image.tex;
    const std::vector<uint32_t>& px = keyed ? t.keyedPixels : t.rawPixels;
    const int sw = image.src.w;
    const int sh = image.src.h;
    if (sw <= 0 || sh <= 0 || scale <= 0 || px.empty()) return;

    // Screen box of the turned picture, clipped to the back buffer.
    const double c = std::cos(angle);
    const double sn = std::sin(angle);
    const double hx = sw * scale / 2;
    const double hy = sh * scale / 2;
    const double bx = std::abs(c) * hx + std::abs(sn) * hy;
    const double by = std::abs(sn) * hx + std::abs(c) * hy;
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - bx)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - by)));
    const int x1 = std::min(s.width, static_cast<int>(std::ceil(cx + bx)));
    const int y1 = std::min(s.height, static_cast<int>(std::ceil(cy + by)));
    const int bw = x1 - x0;
    const int bh = y1 - y0;
    if (bw <= 0 || bh <= 0) return;
    // Rows go into the scratch picture, blended by SDL afterwards, or, drawing straight
    // into the window, one by one into a row buffer blended here.
    DirectTarget direct;
    const bool toWindow = directTarget(direct);
    if (!toWindow && !ensureScratch(bw, bh)) return;
    void* locked = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, bw, bh};
    static std::vector<uint32_t> rowBuffer;
    if (toWindow) {
        rowBuffer.resize(static_cast<size_t>(bw));
    } else if (SDL_LockTexture(s.scratch, &area, &locked, &pitch) != 0) {
        return;
    }

    // Each screen pixel centre maps back into the picture: p = R(-angle)(q - centre)/scale.
    // Coordinates are 16.16 fixed point, stepped along the row.
    constexpr double kOne = 65536.0;
    const double du = c / scale * (mirror ? -1 : 1);
    const double dv = -sn / scale;
    const int64_t duX = std::llround(du * kOne);
    const int64_t dvX = std::llround(dv * kOne);
    const bool linear = s.scaleMode != SDL_ScaleModeNearest;
    const int stride = t.width;
    const uint32_t* base = px.data() + static_cast<size_t>(image.src.y) * stride + image.src.x;
    // Opaque pictures stay opaque inside; only the outside of the box is transparent.
    const uint32_t alphaOr = !keyed && t.rawOpaque ? 0xFF000000u : 0;
    // The draw's opacity goes into the pixels: SDL blends per-pixel alpha alone far
    // faster than per-pixel alpha under a texture-wide alpha.
    const uint32_t opacity = static_cast<uint32_t>(alpha);
    std::optional<SpanBlender> spanBlender;
    const bool spans = toWindow && s.rotationSpans && linear && direct.rule == BlendRule::Scaled;
    if (spans) {
        spanBlender.emplace(RowSampler{base, stride, sw, sh, duX, dvX, alphaOr, opacity});
        ++gSpanDraws;
    }

    for (int y = 0; y < bh; ++y) {
        auto* row = toWindow ? rowBuffer.data()
                             : reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) +
                                                           static_cast<size_t>(y) * pitch);
        const double qx = x0 + 0.5 - cx;
        const double qy = y0 + y + 0.5 - cy;
        double u0 = (c * qx + sn * qy) / scale;
        if (mirror) u0 = -u0;
        const double v0 = (-sn * qx + c * qy) / scale;
        const double uStart = u0 + sw / 2.0;
        const double vStart = v0 + sh / 2.0;
        // The run of the row that falls inside the picture, widened by a pixel each way;
        // the per-pixel test below settles the edges exactly.
        double lo = 0;
        double hi = bw;
        auto narrow = [&](double start, double step, double limit) {
            if (step == 0) {
                if (start < 0 || start >= limit) hi = lo;
                return;
            }
            double a = (0 - start) / step;
            double b = (limit - start) / step;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a) - 1);
            hi = std::min(hi, std::ceil(b) + 1);
        };
        narrow(uStart, du, sw);
        narrow(vStart, dv, sh);
        const int first = static_cast<int>(std::clamp(lo, 0.0, static_cast<double>(bw)));
        const int last =
            std::max(first, static_cast<int>(std::clamp(hi, 0.0, static_cast<double>(bw))));
        if (!toWindow) {
            std::fill(row, row + first, 0u);
            std::fill(row + last, row + bw, 0u);
        }
        const int64_t uRow = std::llround(uStart * kOne);
        const int64_t vRow = std::llround(vStart * kOne);
        if (spans) {
            spanBlender->row(direct.row(y0 + y) + x0, first, last, uRow, vRow);
            continue;
        }
        int64_t u = uRow + duX * first;
        int64_t v = vRow + dvX * first;
        const RowSampler sampler{base, stride, sw, sh, duX, dvX, alphaOr, opacity};
        if (!linear) {
            sampler.nearest(row, first, last, u, v);
        } else if (opacity == 255) {
            sampler.linear<false>(row, first, last, u, v);
        } else {
            sampler.linear<true>(row, first, last, u, v);
        }
        if (toWindow) direct.blend(row + first, last - first, direct.row(y0 + y) + x0 + first);
    }
    if (toWindow) return;
    SDL_UnlockTexture(s.scratch);
    blitScratch(area, x0, y0);
}

bool fBlendPixelsSoftware(const uint32_t* pixels, int stride, int w, int h, int x, int y) {
    State& s = state();
    if (pixels == nullptr) return false;
    fResolveClear();
    DirectTarget direct;
    if (!directTarget(direct)) return false;
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int bw = std::min(x + w, s.width) - x0;
    const int bh = std::min(y + h, s.height) - y0;
    for (int row = 0; row < bh && bw > 0; ++row) {
        const uint32_t* from = pixels + static_cast<size_t>(y0 - y + row) * stride + x0 - x;
        direct.blend(from, bw, direct.row(y0 + row) + x0);
    }
    return true;
}

bool fDrawBlendedSoftware(const Image& image, bool keyed, int x, int y) {
    const TexturePair& t = *image.tex;
    const std::vector<uint32_t>& px = keyed ? t.keyedPixels : t.rawPixels;
    if (px.empty()) return false;
    return fBlendPixelsSoftware(
        px.data() + static_cast<size_t>(image.src.y) * t.width + image.src.x, t.width, image.src.w,
        image.src.h, x, y);
}

bool fDrawFadedOpaqueSoftware(const Image& image, int x, int y) {
    State& s = state();
    const TexturePair& t = *image.tex;
    const int alpha = fDrawAlpha();
    Uint32 format = 0;
    if (t.rawPixels.empty() || SDL_QueryTexture(t.raw, &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_RGB888 || !fadedOpaqueMatches(alpha)) {
        return false;
    }
    fResolveClear();
    DirectTarget direct;
    if (!directTarget(direct)) return false;
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int bw = std::min(x + image.src.w, s.width) - x0;
    const int bh = std::min(y + image.src.h, s.height) - y0;
    if (bw <= 0 || bh <= 0) return true;
    for (int row = 0; row < bh; ++row) {
        const uint32_t* from = t.rawPixels.data() +
                               static_cast<size_t>(image.src.y + y0 - y + row) * t.width +
                               image.src.x + x0 - x;
        blendSteppedUnder(from, bw, static_cast<uint32_t>(alpha), direct.row(y0 + row) + x0);
    }
    return true;
}

bool fDrawFadedSoftware(const Image& image, bool keyed, int x, int y) {
    fResolveClear();
    State& s = state();
    const TexturePair& t = *image.tex;
    const std::vector<uint32_t>& px = keyed ? t.keyedPixels : t.rawPixels;
    const int alpha = fDrawAlpha();
    // Clipped to the back buffer.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + image.src.w, s.width);
    const int y1 = std::min(y + image.src.h, s.height);
    const int bw = x1 - x0;
    const int bh = y1 - y0;
    if (px.empty()) return false;
    DirectTarget direct;
    if (alpha != 0 && bw > 0 && bh > 0 && directTarget(direct)) {
        const uint32_t opacity = static_cast<uint32_t>(alpha);
        static std::vector<uint32_t> rowBuffer;
        rowBuffer.resize(static_cast<size_t>(bw));
        for (int row = 0; row < bh; ++row) {
            const uint32_t* from = px.data() +
                                   static_cast<size_t>(image.src.y + y0 - y + row) * t.width +
                                   image.src.x + x0 - x;
            for (int col = 0; col < bw; ++col) rowBuffer[col] = fade(from[col], opacity);
            direct.blend(rowBuffer.data(), bw, direct.row(y0 + row) + x0);
        }
        return true;
    }
    if (!ensureScratch(std::max(bw, 1), std::max(bh, 1))) return false;
    if (alpha == 0 || bw <= 0 || bh <= 0) return true;
    void* locked = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, bw, bh};
    if (SDL_LockTexture(s.scratch, &area, &locked, &pitch) != 0) return false;
    const uint32_t opacity = static_cast<uint32_t>(alpha);
    for (int row = 0; row < bh; ++row) {
        const uint32_t* from = px.data() +
                               static_cast<size_t>(image.src.y + y0 - y + row) * t.width +
                               image.src.x + x0 - x;
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) +
                                               static_cast<size_t>(row) * pitch);
        for (int col = 0; col < bw; ++col) to[col] = fade(from[col], opacity);
    }
    SDL_UnlockTexture(s.scratch);
    blitScratch(area, x0, y0);
    return true;
}

}  // namespace sdlplat

int fRotationSpanDraws() { return sdlplat::gSpanDraws; }
