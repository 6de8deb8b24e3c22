// The back buffer, where draws go, the draw state, and the frame's copy.
#include "platform/sdl/SdlScreen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#ifdef MORVANE_WAYLAND
#include "platform/sdl/SdlWaylandShm.h"
#endif

namespace sdlplat {

namespace {

// Holds one shared record of the renderer, the back buffer, the draw settings and a memory copy of
// the frame, which the functions here read and change. fOpenScreen must fill in the renderer
// before a back buffer can be made, and fCloseScreen puts the record back to its defaults. The
// flag for drawing to the window takes effect on the renderer only when fUseDrawTarget runs. A
// frame saved from the window's corner stays marked until fRestoreFrame puts it back, which
// fTakeFrameInCorner then reports once.
struct ScreenState {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* back = nullptr;  // the back buffer every draw goes to
    bool software = false;
    Uint32 opaqueFormatId = SDL_PIXELFORMAT_RGB888;
    bool direct = false;
    // The frame's copy: the scaled window covered it in the window's top left.
    std::vector<uint32_t> frameCopy;
    bool frameToRestore = false;
    bool frameInCorner = false;  // restored there since the last scaled picture
    DrawState draw;
    uint32_t transColor = 0xFF00FF;
};

// Built at the first call, so draw settings can be stored before a renderer exists.
ScreenState& screen() {
    static ScreenState s;
    return s;
}

// SetWaitVSyncFlag's, made before PlatformInit too; it outlives PlatformEnd.
bool gVsync = true;

// The frame's rows between the window's top left and the frame's copy.
void copyCorner(SDL_Surface* surface, bool intoWindow) {
    ScreenState& s = screen();
    const int width = fFrameWidth();
    const size_t bytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < fFrameHeight(); ++y) {
        // The surface steps by its pitch in bytes, which may exceed the frame's width; the copy is
        // packed and steps in pixels. At width 640 each row moves 2560 bytes, and whatever lies
        // right of the frame is left alone.
        auto* corner =
            static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        uint32_t* copy = s.frameCopy.data() + static_cast<size_t>(y) * width;
        if (intoWindow) {
            std::memcpy(corner, copy, bytes);
        } else {
            std::memcpy(copy, corner, bytes);
        }
    }
}

// A 32-bit window format without alpha: the back buffer copies into the window surface
// byte for byte.
Uint32 softwareOpaqueFormat() {
#ifdef MORVANE_WAYLAND
    if (const SDL_Surface* own = fWaylandSurface()) return own->format->format;
#endif
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(fWindow());
    // Bytes per pixel, not colour bits, are tested: RGB888 has 24 colour bits but takes 4 bytes,
    // so it passes.
    if (SDL_BYTESPERPIXEL(windowFormat) == 4 && !SDL_ISPIXELFORMAT_ALPHA(windowFormat) &&
        SDL_PIXELTYPE(windowFormat) == SDL_PIXELTYPE_PACKED32) {
        return windowFormat;
    }
    return SDL_PIXELFORMAT_RGB888;
}

}  // namespace

bool fOpenScreen(bool accelerated) {
    ScreenState& s = screen();
    // Vsync is asked for when either source wants it; it is off only when both are off.
    s.renderer = fCreateRenderer(fWindow(), accelerated, gVsync || fOptions().vsync);
    if (s.renderer == nullptr) return false;
    SDL_RendererInfo info;
    // When the renderer cannot be queried it counts as not software, and the back buffer is then
    // made at once.
    s.software =
        SDL_GetRendererInfo(s.renderer, &info) == 0 && SDL_strcmp(info.name, "software") == 0;
    s.opaqueFormatId =
        s.software ? softwareOpaqueFormat() : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
    // The software renderer mostly draws straight into the window: its back buffer is
    // made when drawing first goes there (fBackBuffer).
    if (s.software) return true;
    if (fBackBuffer() == nullptr) return false;
    // A new target texture's contents are undefined, so it is cleared to black; it also stays the
    // target for the draws that follow.
    SDL_SetRenderTarget(s.renderer, s.back);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    return true;
}

void fCloseScreen() {
    ScreenState& s = screen();
    // The texture goes first: destroying a renderer frees its textures too, which would leave this
    // pointer dangling.
    if (s.back != nullptr) SDL_DestroyTexture(s.back);
    if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
#ifdef MORVANE_WAYLAND
    fEndWayland();
#endif
    s = ScreenState{};
}

SDL_Renderer* fRenderer() { return screen().renderer; }
bool fSoftware() { return screen().software; }
Uint32 fOpaqueFormatId() { return screen().opaqueFormatId; }
SDL_Texture* fBackBuffer() {
    ScreenState& s = screen();
    // A failed creation leaves the pointer null, so the next call tries again.
    if (s.back == nullptr && s.renderer != nullptr) {
        // Black from the start: the software renderer's textures start zeroed, and the
        // others are cleared when made (fOpenScreen).
        s.back = SDL_CreateTexture(
            s.renderer,
            s.software ? s.opaqueFormatId : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888),
            SDL_TEXTUREACCESS_TARGET, fFrameWidth(), fFrameHeight());
        // Without blending, copying the back buffer replaces what is under it, whatever alpha its
        // pixels hold.
        if (s.back != nullptr) SDL_SetTextureBlendMode(s.back, SDL_BLENDMODE_NONE);
    }
    return s.back;
}

bool fDrawsToWindow() { return screen().direct; }
void fSetDrawsToWindow(bool on) { screen().direct = on; }

SDL_Texture* fDrawTarget() { return screen().direct ? nullptr : fBackBuffer(); }

void fUseDrawTarget() {
    const ScreenState& s = screen();
    SDL_SetRenderTarget(s.renderer, fDrawTarget());
    // The back buffer is exactly the frame's size and needs no viewport; the window may be larger.
    if (s.direct) {
        const SDL_Rect frame{0, 0, fFrameWidth(), fFrameHeight()};
        SDL_RenderSetViewport(s.renderer, &frame);
    }
}

SDL_Surface* fWindowSurface() {
#ifdef MORVANE_WAYLAND
    if (SDL_Surface* own = fWaylandSurface()) return own;
#endif
    return SDL_GetWindowSurface(fWindow());
}

SDL_Surface* fFrameSurface() {
    SDL_Surface* surface = fWindowSurface();
    // The null test must come first, as the others read through the pointer. The format matters
    // because the frame's copy holds the same RGB888 layout and is moved by plain memcpy.
    const bool holds = surface != nullptr && surface->format->format == SDL_PIXELFORMAT_RGB888 &&
                       !SDL_MUSTLOCK(surface) && surface->w >= fFrameWidth() &&
                       surface->h >= fFrameHeight();
    return holds ? surface : nullptr;
}

FramePixels fFlushedWindowPixels() {
    // SDL queues draws in batches; until the flush, the surface's memory may lack the latest ones.
    SDL_RenderFlush(screen().renderer);
    SDL_Surface* surface = fWindowSurface();
    return FramePixels{static_cast<uint8_t*>(surface->pixels), surface->pitch};
}

const DrawState& fDrawState() { return screen().draw; }
void fSetDrawState(const DrawState& state) { screen().draw = state; }

int fDrawAlpha() {
    const DrawState& d = screen().draw;
    // Mode 0 ignores the parameter: with 100 it still gives 255. In other modes 300 becomes 255
    // and -5 becomes 0.
    return d.blendMode == 0 ? 255 : std::clamp(d.blendParam, 0, 255);
}

uint32_t fTransColor() { return screen().transColor; }

void fSetScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ScaleMode current;
    // An unchanged mode returns early and so keeps the batch whole; a failed query falls through
    // and sets the mode.
    if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode) return;
    // The renderer applies a texture's filter when the batch runs, not when a draw is
    // queued: earlier draws must go out with the filter they were made with.
    SDL_RenderFlush(screen().renderer);
    SDL_SetTextureScaleMode(texture, mode);
}

uint32_t* fFrameCopy() {
    ScreenState& s = screen();
    // At an unchanged size resize keeps the pixels, which the row comparison in
    // fSaveFrameFromCorner relies on. A change of size may move the storage, so earlier pointers
    // must not be kept.
    s.frameCopy.resize(static_cast<size_t>(fFrameWidth()) * fFrameHeight());
    return s.frameCopy.data();
}

void fSaveFrameFromCorner(SDL_Surface* surface, std::vector<uint8_t>* sameRows) {
    uint32_t* copy = fFrameCopy();
    // Queued draws must reach the surface before its rows are read, or the copy would miss them.
    SDL_RenderFlush(screen().renderer);
    screen().frameToRestore = true;
    if (sameRows == nullptr) {
        copyCorner(surface, false);
        return;
    }
    const int width = fFrameWidth();
    const size_t bytes = static_cast<size_t>(width) * 4;
    sameRows->resize(static_cast<size_t>(fFrameHeight()));
    for (int y = 0; y < fFrameHeight(); ++y) {
        const auto* corner = static_cast<const uint8_t*>(surface->pixels) +
                             static_cast<ptrdiff_t>(y) * surface->pitch;
        uint32_t* row = copy + static_cast<size_t>(y) * width;
        // A changed row mostly differs early: the look costs little where it does.
        const bool same = std::memcmp(corner, row, bytes) == 0;
        (*sameRows)[static_cast<size_t>(y)] = same ? 1 : 0;
        // Equal rows already hold the right pixels, so only changed ones are written. The
        // comparison covers all four bytes of a pixel, the unused one included.
        if (!same) std::memcpy(row, corner, bytes);
    }
}

bool fReadBackBufferIntoCopy() {
    ScreenState& s = screen();
    const SDL_Rect frame{0, 0, fFrameWidth(), fFrameHeight()};
    // SDL reads from the current target, so the back buffer has to be selected first.
    SDL_SetRenderTarget(s.renderer, fBackBuffer());
    const bool read = SDL_RenderReadPixels(s.renderer, &frame, SDL_PIXELFORMAT_RGB888, fFrameCopy(),
                                           fFrameWidth() * 4) == 0;
    // The window is left as the target whatever it was before; fUseDrawTarget selects the draw
    // target again.
    SDL_SetRenderTarget(s.renderer, nullptr);
    return read;
}

bool fFrameToRestore() { return screen().frameToRestore; }
void fSetFrameToRestore(bool on) { screen().frameToRestore = on; }

void fRestoreFrame() {
    ScreenState& s = screen();
    if (!s.frameToRestore) return;
    // Cleared before the checks, so a frame that cannot go back now is dropped, not tried again
    // later.
    s.frameToRestore = false;
    SDL_Surface* surface = fFrameSurface();
    // The window may have changed since the save, and a copy of another size would be read past
    // its end or with the wrong row length.
    if (surface == nullptr ||
        s.frameCopy.size() != static_cast<size_t>(fFrameWidth()) * fFrameHeight()) {
        return;
    }
    copyCorner(surface, true);
    s.frameInCorner = true;
}

bool fTakeFrameInCorner() {
    // Reading clears the flag, so one restore is reported to one caller only.
    const bool was = screen().frameInCorner;
    screen().frameInCorner = false;
    return was;
}

}  // namespace sdlplat

using namespace sdlplat;

// --- Screen ------------------------------------------------------------------
int SetDrawScreen(int screen) {
    // Any other screen number is refused with the target unchanged.
    if (!fInitialised() || screen != kScreenBack) return -1;
    fUseDrawTarget();
    return 0;
}

int SetWaitVSyncFlag(int flag) {
    // Kept even without a renderer; fOpenScreen applies it when one is made.
    gVsync = flag != 0;
    if (SDL_Renderer* r = fRenderer()) SDL_RenderSetVSync(r, gVsync ? 1 : 0);
    return 0;
}

int SetDrawMode(int mode) {
    // Only recorded here: 0 picks nearest, any other value linear. Textures change through
    // fSetScaleMode.
    screen().draw.scaleMode = mode == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    return 0;
}

int SetTransColor(int red, int green, int blue) {
    // Each part keeps its low 8 bits, so 256 wraps to 0 instead of spilling into its neighbour.
    // Red 255, green 0, blue 255 give 0xFF00FF, the default key.
    screen().transColor = (static_cast<uint32_t>(red & 0xFF) << 16) |
                          (static_cast<uint32_t>(green & 0xFF) << 8) |
                          static_cast<uint32_t>(blue & 0xFF);
    return 0;
}

unsigned int GetColor(int red, int green, int blue) {
    // Packed as SetTransColor does, with the top byte 0: (18, 52, 86) gives 0x123456.
    return (static_cast<unsigned>(red & 0xFF) << 16) | (static_cast<unsigned>(green & 0xFF) << 8) |
           static_cast<unsigned>(blue & 0xFF);
}

int SetDrawBlendMode(int mode, int param) {
    DrawState& d = screen().draw;
    // Both values are stored as given; fDrawAlpha limits the parameter when it is read.
    d.blendMode = mode;
    d.blendParam = param;
    return 0;
}
