// Unscaled, unturned, fully opaque draws on the software renderer, done by hand straight
// into the window: an opaque picture is a row copy, a keyed one (every pixel fully
// opaque or fully clear) a masked row copy. SDL's own copy goes eight bytes at a time
// wherever a row is not 16-byte aligned (a scrolled road tile every frame), and its
// per-pixel blend branches on every pixel of a keyed sprite; the result is the same.
// Also: the frame's clear leaves out the columns such copies cover top to bottom.
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Platform.h"
#include "platform/sdl/SdlInternal.h"

using namespace sdlplat;

namespace {

struct Target {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
    }
};

// Whether draws go straight into the window and it holds pixels as 0x??RRGGBB.
bool canTarget() {
    const State& s = state();
    if (!s.direct || !s.ownCopy) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    return surface != nullptr && surface->format->format == SDL_PIXELFORMAT_RGB888 &&
           surface->w >= s.width && surface->h >= s.height && !SDL_MUSTLOCK(surface);
}

// The window's pixels, once every draw queued before (a clear too) has landed.
Target windowTarget() {
    const State& s = state();
    SDL_RenderFlush(s.renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    return Target{static_cast<uint8_t*>(surface->pixels), surface->pitch};
}

// Pixels of a keyed row over the window's: alpha is 0 or 255, so its top byte, spread
// over the word, is the mask.
void maskedCopy(const uint32_t* from, uint32_t* to, int n) {
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i mask = _mm_srai_epi32(src, 24);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(mask, src), _mm_andnot_si128(mask, dst)));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t mask = static_cast<uint32_t>(static_cast<int32_t>(from[i]) >> 24);
        to[i] = (from[i] & mask) | (to[i] & ~mask);
    }
}

// Adds [x0, x1) to the sorted, disjoint columns the pending clear may leave out.
void cover(std::vector<std::pair<int, int>>& columns, int x0, int x1) {
    std::vector<std::pair<int, int>> merged;
    merged.reserve(columns.size() + 1);
    bool placed = false;
    for (const auto& c : columns) {
        if (c.second < x0) {
            merged.push_back(c);
        } else if (c.first > x1) {
            if (!placed) merged.emplace_back(x0, x1);
            placed = true;
            merged.push_back(c);
        } else {
            x0 = std::min(x0, c.first);
            x1 = std::max(x1, c.second);
        }
    }
    if (!placed) merged.emplace_back(x0, x1);
    columns = std::move(merged);
}

}  // namespace

namespace sdlplat {

bool fDrawCopySoftware(const Image& image, bool keyed, int x, int y) {
    State& s = state();
    const TexturePair& t = *image.tex;
    // Keyed pixels of an opaque picture are all or nothing; of a picture with its own
    // alpha they need SDL's blend.
    if (fDrawAlpha() != 255 || !s.software || !t.rawOpaque) return false;
    const std::vector<uint32_t>& px = keyed ? t.keyedPixels : t.rawPixels;
    if (px.empty()) return false;
    if (!canTarget()) return false;
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + image.src.w, s.width);
    const int y1 = std::min(y + image.src.h, s.height);
    if (x0 >= x1 || y0 >= y1) return true;
    if (!keyed && s.clearPending && y0 == 0 && y1 == s.height) {
        // Top to bottom opaque: the clear need not touch these columns.
        cover(s.clearCovered, x0, x1);
    } else {
        fResolveClear();
    }
    const Target target = windowTarget();
    const int w = x1 - x0;
    for (int row = y0; row < y1; ++row) {
        const uint32_t* from = px.data() + static_cast<size_t>(image.src.y + row - y) * t.width +
                               image.src.x + (x0 - x);
        uint32_t* to = target.row(row) + x0;
        if (!keyed) {
            std::memcpy(to, from, static_cast<size_t>(w) * 4);
            continue;
        }
        maskedCopy(from, to, w);
    }
    return true;
}

void fClearUncovered() {
    State& s = state();
    std::vector<SDL_Rect> gaps;
    int at = 0;
    for (const auto& c : s.clearCovered) {
        if (c.first > at) gaps.push_back(SDL_Rect{at, 0, c.first - at, s.height});
        at = std::max(at, c.second);
    }
    if (at < s.width) gaps.push_back(SDL_Rect{at, 0, s.width - at, s.height});
    s.clearCovered.clear();
    if (gaps.empty()) return;
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderFillRects(s.renderer, gaps.data(), static_cast<int>(gaps.size()));
}

}  // namespace sdlplat

void fSetOwnCopy(bool on) { state().ownCopy = on; }
