// Unscaled, unturned, fully opaque draws on the software renderer, done by hand straight
// into the window: an opaque picture is a row copy, a keyed one (every pixel fully
// opaque or fully clear) a copy of its opaque runs. SDL's own copy goes eight bytes at a
// time wherever a row is not 16-byte aligned (a scrolled road tile every frame), and its
// per-pixel blend branches on every pixel of a keyed sprite; the result is the same.
// Opaque copies are held back until something else draws, and then made row by row
// across all of them: the road's tiles are strips of the window side by side, and one
// pass down the window writes each of its lines once, in order (about a fifth less time
// than strip after strip, whose rows share lines at the seams).
// Also: the frame's clear leaves out the columns such copies cover top to bottom.
#include <algorithm>
#include <cstring>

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

// The runs of opaque pixels of each row of a keyed picture (alpha 0 or 255): a sprite is
// mostly one run a row with clear margins, copied as it is, with nothing to read back.
void makeRuns(TexturePair& t) {
    t.keyedRuns.clear();
    t.keyedRunRows.assign(static_cast<size_t>(t.height) + 1, 0);
    for (int y = 0; y < t.height; ++y) {
        const uint32_t* row = t.keyedPixels.data() + static_cast<size_t>(y) * t.width;
        int x = 0;
        while (x < t.width) {
            while (x < t.width && (row[x] >> 24) == 0) ++x;
            const int start = x;
            while (x < t.width && (row[x] >> 24) != 0) ++x;
            if (x > start) t.keyedRuns.emplace_back(start, x);
        }
        t.keyedRunRows[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(t.keyedRuns.size());
    }
}

// Pixels [from, to) of a keyed picture's row: its opaque runs over the window's row.
void copyRuns(const TexturePair& t, int row, int from, int to, uint32_t* at) {
    const uint32_t* px = t.keyedPixels.data() + static_cast<size_t>(row) * t.width;
    const uint32_t end = t.keyedRunRows[static_cast<size_t>(row) + 1];
    for (uint32_t i = t.keyedRunRows[static_cast<size_t>(row)]; i < end; ++i) {
        const int a = std::max(t.keyedRuns[i].first, from);
        const int b = std::min(t.keyedRuns[i].second, to);
        if (a < b) std::memcpy(at + (a - from), px + a, static_cast<size_t>(b - a) * 4);
    }
}

// At most this many opaque copies wait; one more makes them first.
constexpr size_t kMaxPendingCopies = 16;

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
    const int fromX = image.src.x + (x0 - x);
    const int fromY = image.src.y + (y0 - y);
    if (!keyed) {
        if (s.pendingCopies.size() >= kMaxPendingCopies) fFlushPendingCopies();
        s.pendingCopies.push_back(State::PendingCopy{image.tex, fromX, fromY, x0, y0, x1, y1});
        return true;
    }
    TexturePair& pair = *image.tex;
    if (pair.keyedRunRows.size() != static_cast<size_t>(pair.height) + 1) makeRuns(pair);
    const Target target = windowTarget();
    for (int row = y0; row < y1; ++row) {
        copyRuns(pair, fromY + row - y0, fromX, fromX + (x1 - x0), target.row(row) + x0);
    }
    return true;
}

void fFlushPendingCopies() {
    State& s = state();
    if (s.pendingCopies.empty()) return;
    const Target target = windowTarget();
    int top = s.height;
    int bottom = 0;
    for (const State::PendingCopy& c : s.pendingCopies) {
        top = std::min(top, c.y0);
        bottom = std::max(bottom, c.y1);
    }
    // In the order they were drawn on every row, so overlaps end as they would have.
    for (int row = top; row < bottom; ++row) {
        uint32_t* to = target.row(row);
        for (const State::PendingCopy& c : s.pendingCopies) {
            if (row < c.y0 || row >= c.y1) continue;
            const uint32_t* from = c.pair->rawPixels.data() +
                                   static_cast<size_t>(c.fromY + row - c.y0) * c.pair->width +
                                   c.fromX;
            std::memcpy(to + c.x0, from, static_cast<size_t>(c.x1 - c.x0) * 4);
        }
    }
    s.pendingCopies.clear();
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
