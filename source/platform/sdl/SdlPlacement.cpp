#include "platform/sdl/SdlPlacement.h"

#include <deque>
#include <string>
#include <vector>

#include "platform/PlatformShell.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/SdlWeb.h"
#endif

namespace sdlplat {

namespace {

// In the browser the page places and sizes the canvas: nothing the player moved to keep.
#ifdef __EMSCRIPTEN__
constexpr bool kPagePlacesWindow = true;
#else
constexpr bool kPagePlacesWindow = false;
#endif

// The largest window the game opens on its own (a kept size past it is not taken).
constexpr int kLargestSide = 16384;

struct PlacementState {
    SWindowPlacement asked;  // PlatformSetWindowPlacement
    SWindowPlacement seen;   // the window as last seen out of full screen
    bool fitted = false;     // the opening size is the first start's fit
    SFitRect opening;        // where the window was created
    std::deque<std::string> dropped;
};

PlacementState& placement() {
    static PlacementState p;
    return p;
}

SFitRect toFit(const SDL_Rect& r) { return SFitRect{r.x, r.y, r.w, r.h}; }

// The first display's usable area (its work area: without panels and docks).
SFitRect usableArea() {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
        if (SDL_GetDisplayBounds(0, &r) != 0) return SFitRect{0, 0, 0, 0};
    }
    return toFit(r);
}

std::vector<SFitRect> displayAreas() {
    std::vector<SFitRect> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) areas.push_back(toFit(r));
    }
    return areas;
}

// The kept size when it is one the window can have and fits the area.
bool keptSizeFits(const SWindowPlacement& kept, int frameW, int frameH, const SFitRect& area) {
    if (kept.width < frameW / 4 || kept.height < frameH / 4) return false;
    if (kept.width > kLargestSide || kept.height > kLargestSide) return false;
    return area.w <= 0 || (kept.width <= area.w && kept.height <= area.h);
}

SFitBorders borders(SDL_Window* window) {
    SFitBorders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
    return b;
}

void noteSeen(SDL_Window* window) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) {
        return;
    }
    SWindowPlacement& seen = placement().seen;
    SDL_GetWindowPosition(window, &seen.x, &seen.y);
    SDL_GetWindowSize(window, &seen.width, &seen.height);
    seen.placed = true;
}

}  // namespace

SFitRect fOpeningRect(int frameW, int frameH) {
    PlacementState& p = placement();
    const SFitRect area = usableArea();
    const SWindowPlacement& kept = p.asked;
    p.fitted = !keptSizeFits(kept, frameW, frameH, area);
    int w = kept.width;
    int h = kept.height;
    if (p.fitted) {
        const int k = fLargestFittingMultiple(frameW, frameH, area, SFitBorders{});
        w = frameW * k;
        h = frameH * k;
    }
    const SFitRect at{kept.x, kept.y, w, h};
    if (kept.placed && !p.fitted && fReachable(at, displayAreas())) {
        p.opening = at;
    } else if (area.w <= 0) {
        p.opening = SFitRect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h};
    } else {
        p.opening = fCentredIn(area, w, h, SFitBorders{});
    }
    return p.opening;
}

void fSettleNewWindow(SDL_Window* window, int frameW, int frameH) {
    PlacementState& p = placement();
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    const SFitRect area = usableArea();
    if (!full && area.w > 0 && p.opening.x != SDL_WINDOWPOS_CENTERED) {
        // A window manager tells the frame as it maps the window, which SDL waited for.
        // A new window's place is its frame's (SDL could not allow for a frame it did not
        // know yet), a moved one's its client area's, as SDL reports it: it is moved once
        // to where it was meant to be.
        SDL_PumpEvents();
        const SFitBorders b = borders(window);
        SFitRect at = p.opening;
        if (p.fitted) {
            const int k = fLargestFittingMultiple(frameW, frameH, area, b);
            at = fCentredIn(area, frameW * k, frameH * k, b);
        }
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w != at.w || h != at.h) SDL_SetWindowSize(window, at.w, at.h);
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        if (x != at.x || y != at.y) SDL_SetWindowPosition(window, at.x, at.y);
    }
    noteSeen(window);
}

void fNotePlacementEvent(const SDL_Event& e) {
    if (e.type == SDL_DROPFILE) {
        if (e.drop.file != nullptr) placement().dropped.emplace_back(e.drop.file);
        SDL_free(e.drop.file);
        return;
    }
    if (e.type != SDL_WINDOWEVENT || kPagePlacesWindow) return;
    if (e.window.event != SDL_WINDOWEVENT_MOVED && e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) {
        return;
    }
    if (SDL_Window* window = SDL_GetWindowFromID(e.window.windowID)) noteSeen(window);
}

}  // namespace sdlplat

using namespace sdlplat;

void PlatformSetWindowPlacement(const SWindowPlacement& kept) { placement().asked = kept; }

SWindowPlacement PlatformGetWindowPlacement() { return placement().seen; }

std::string PlatformTakeDroppedFile() {
#ifdef __EMSCRIPTEN__
    // A file opened on the page (its picker, or dropped on it) counts as dropped here.
    if (std::string opened = fWebTakeOpenedFile(); !opened.empty()) return opened;
#endif
    std::deque<std::string>& dropped = placement().dropped;
    if (dropped.empty()) return "";
    std::string file = std::move(dropped.front());
    dropped.pop_front();
    return file;
}
