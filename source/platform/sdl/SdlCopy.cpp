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
#include "platform/sdl/SdlCopy.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/PixelRows.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlWindow.h"

namespace sdlplat {

namespace {

// An opaque copy into the window not made yet.
struct HeldCopy {
    std::shared_ptr<const TexturePair> pair;
    int fromX = 0;  // the picture's pixel at the window's (x0, y0)
    int fromY = 0;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

struct CopyState {
    bool clearPending = false;
    // While it waits: columns that opaque copies already filled top to bottom, which the
    // clear leaves out. Emptied by every ClsDrawScreen.
    std::vector<std::pair<int, int>> clearCovered;
    // They go out together, row by row across all of them, before anything else touches
    // the window.
    std::vector<HeldCopy> held;
};

CopyState& copies() {
    static CopyState c;
    return c;
}

// Whether draws go straight into the window and it holds pixels as 0x??RRGGBB.
bool canTarget() { return fDrawsToWindow() && fSwitches().ownCopy && fFrameSurface() != nullptr; }

// The runs of pixels not of the key colour in each row of an opaque keyed picture: a
// sprite is mostly one run a row with clear margins, copied as it is from the picture's
// raw pixels, with nothing to read back.
void makeRuns(TexturePair& t) {
    t.keyedRuns.clear();
    t.keyedRunRows.assign(static_cast<size_t>(t.height) + 1, 0);
    auto shows = [&t](uint32_t p) { return (p & 0x00FFFFFFu) != t.keyColor; };
    for (int y = 0; y < t.height; ++y) {
        const uint32_t* row = t.rawPixels.data() + static_cast<size_t>(y) * t.width;
        int x = 0;
        while (x < t.width) {
            while (x < t.width && !shows(row[x])) ++x;
            const int start = x;
            while (x < t.width && shows(row[x])) ++x;
            if (x > start) t.keyedRuns.emplace_back(start, x);
        }
        t.keyedRunRows[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(t.keyedRuns.size());
    }
}

// Pixels [from, to) of a keyed picture's row: its opaque runs over the window's row.
void copyRuns(const TexturePair& t, int row, int from, int to, uint32_t* at) {
    const uint32_t* px = t.rawPixels.data() + static_cast<size_t>(row) * t.width;
    const uint32_t end = t.keyedRunRows[static_cast<size_t>(row) + 1];
    for (uint32_t i = t.keyedRunRows[static_cast<size_t>(row)]; i < end; ++i) {
        const int a = std::max(t.keyedRuns[i].first, from);
        const int b = std::min(t.keyedRuns[i].second, to);
        if (a < b) fCopyRow(px + a, b - a, at + (a - from));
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

// What a band of rows takes from one held copy: window pixels [x0, x1), from the
// copy's picture at `from` (its first row of the band), `stride` pixels a row.
struct Span {
    int x0 = 0;
    int x1 = 0;
    const uint32_t* from = nullptr;
    size_t stride = 0;
};

// The spans of the copies that reach rows [top, top + 1): each window pixel from the
// last copy drawn over it alone, so every pixel of the band is written once.
void bandSpans(const std::vector<HeldCopy>& held, int top, std::vector<Span>& spans) {
    spans.clear();
    std::vector<std::pair<int, int>> shown;  // columns a later copy already takes
    for (auto h = held.rbegin(); h != held.rend(); ++h) {
        if (top < h->y0 || top >= h->y1) continue;
        // The picture's pixel under the window's (x0, top).
        const uint32_t* row = h->pair->rawPixels.data() +
                              static_cast<size_t>(h->fromY + top - h->y0) * h->pair->width +
                              h->fromX;
        int x = h->x0;
        while (x < h->x1) {
            // The next column a later copy takes, and where that ends.
            int end = h->x1;
            int skipTo = x;
            for (const auto& [a, b] : shown) {
                if (a <= x && x < b) skipTo = std::max(skipTo, b);
                if (a > x) end = std::min(end, a);
            }
            if (skipTo > x) {
                x = skipTo;
                continue;
            }
            spans.push_back(Span{x, end, row + (x - h->x0), static_cast<size_t>(h->pair->width)});
            x = end;
        }
        cover(shown, h->x0, h->x1);
    }
    // Left to right, as the row lies in memory.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
}

// The rows at which the set of copies reaching a row changes, in order.
std::vector<int> bandEdges(const std::vector<HeldCopy>& held) {
    std::vector<int> edges;
    for (const HeldCopy& h : held) {
        edges.push_back(h.y0);
        edges.push_back(h.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// How many rows ahead of the copy its picture's rows are asked for.
constexpr int kRowsAhead = 4;

// Makes the opaque copies held back: the window written top to bottom, each row once,
// in bands of rows that the same copies reach, one row copy a span.
void flushHeldCopies() {
    CopyState& c = copies();
    if (c.held.empty()) return;
    const FramePixels target = fFlushedWindowPixels();
    const std::vector<int> edges = bandEdges(c.held);
    std::vector<Span> spans;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        bandSpans(c.held, edges[e], spans);
        const int end = edges[e + 1];
        for (int row = edges[e]; row < end; ++row) {
            uint32_t* to = target.row(row);
            const bool ask = row + kRowsAhead < end;
            for (Span& span : spans) {
                const int count = span.x1 - span.x0;
                // The picture is seldom still cached a frame later: its rows are asked
                // for ahead, so that the reads overlap instead of waiting one by one.
                if (ask) fPrefetchRow(span.from + kRowsAhead * span.stride, count);
                fCopyRow(span.from, count, to + span.x0);
                span.from += span.stride;
            }
        }
    }
    c.held.clear();
}

// The pending clear, less the columns opaque copies covered.
void clearUncovered() {
    CopyState& c = copies();
    const int width = fFrameWidth();
    const int height = fFrameHeight();
    std::vector<SDL_Rect> gaps;
    int at = 0;
    for (const auto& covered : c.clearCovered) {
        if (covered.first > at) gaps.push_back(SDL_Rect{at, 0, covered.first - at, height});
        at = std::max(at, covered.second);
    }
    if (at < width) gaps.push_back(SDL_Rect{at, 0, width - at, height});
    c.clearCovered.clear();
    if (gaps.empty()) return;
    SDL_Renderer* r = fRenderer();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderFillRects(r, gaps.data(), static_cast<int>(gaps.size()));
}

// The clear itself: where drawing goes into the window, only the frame's part of it.
void clearNow() {
    SDL_Renderer* r = fRenderer();
    if (!copies().clearCovered.empty()) {
        clearUncovered();
    } else if (fDrawsToWindow()) {
        // SDL's clear would wipe the whole window, bars and picture too.
        const SDL_Rect frame{0, 0, fFrameWidth(), fFrameHeight()};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderFillRect(r, &frame);
    } else {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
}

}  // namespace

void fHoldClear() {
    CopyState& c = copies();
    c.held.clear();
    c.clearPending = true;
    c.clearCovered.clear();
}

bool fClearPending() { return copies().clearPending; }
void fDropPendingClear() { copies().clearPending = false; }

void fResolveClear() {
    CopyState& c = copies();
    // The frame's corner of a scaled window holds part of the picture made from it: the
    // frame goes back there before anything draws on it or reads it, unless a clear is
    // about to draw it afresh anyway.
    if (fFrameToRestore()) {
        if (c.clearPending) {
            fSetFrameToRestore(false);
        } else {
            fRestoreFrame();
        }
    }
    if (c.clearPending) {
        c.clearPending = false;
        clearNow();
    }
    // The opaque copies held back came after the clear.
    if (!c.held.empty()) flushHeldCopies();
}

bool fDrawCopySoftware(const Image& image, bool keyed, int x, int y) {
    CopyState& c = copies();
    const TexturePair& t = *image.tex;
    // Keyed pixels of an opaque picture are all or nothing; of a picture with its own
    // alpha they need SDL's blend.
    if (fDrawAlpha() != 255 || !fSoftware() || !t.rawOpaque) return false;
    if (t.rawPixels.empty() || (keyed && !t.hasKey)) return false;
    if (!canTarget()) return false;
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + image.src.w, fFrameWidth());
    const int y1 = std::min(y + image.src.h, fFrameHeight());
    if (x0 >= x1 || y0 >= y1) return true;
    if (!keyed && c.clearPending && y0 == 0 && y1 == fFrameHeight()) {
        // Top to bottom opaque: the clear need not touch these columns.
        cover(c.clearCovered, x0, x1);
    } else {
        fResolveClear();
    }
    const int fromX = image.src.x + (x0 - x);
    const int fromY = image.src.y + (y0 - y);
    if (!keyed) {
        if (c.held.size() >= kMaxPendingCopies) flushHeldCopies();
        c.held.push_back(HeldCopy{image.tex, fromX, fromY, x0, y0, x1, y1});
        return true;
    }
    TexturePair& pair = *image.tex;
    if (pair.keyedRunRows.size() != static_cast<size_t>(pair.height) + 1) makeRuns(pair);
    const FramePixels target = fFlushedWindowPixels();
    for (int row = y0; row < y1; ++row) {
        copyRuns(pair, fromY + row - y0, fromX, fromX + (x1 - x0), target.row(row) + x0);
    }
    return true;
}

void fEndCopies() { copies() = CopyState{}; }

}  // namespace sdlplat
