// The screen part: the renderer, the back buffer and where draws go, the draw state
// (blend, filter, key colour), and the copy of the frame a scaled window keeps.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdlplat {

// What a draw is made with besides its own arguments.
struct DrawState {
    int blendMode = 0;
    int blendParam = 255;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    bool operator==(const DrawState&) const = default;
};

// Rows of 32-bit pixels in memory.
struct FramePixels {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    }
};

// --- The renderer (SdlRenderer.cpp) ---
// Whether to try the accelerated renderer; asked before the game's window opens, so a
// GL probe's window comes and goes first.
bool fWantAccelerated();
// The renderer and the back buffer for fWindow(); false (SDL's reason set) when either
// cannot be made.
bool fOpenScreen(bool accelerated);
// Destroys them; the draw state starts afresh, vsync as set stays.
void fCloseScreen();
SDL_Renderer* fRenderer();
bool fSoftware();  // SDL's software renderer draws
// The format of the back buffer and of opaque pictures: the window's own where the
// software renderer draws, so the copies of a frame convert nothing.
Uint32 fOpaqueFormatId();
// The back buffer, made at the first call on the software renderer; null when it cannot be.
SDL_Texture* fBackBuffer();

// --- Where draws go ---
// The software renderer draws straight into the window's top left while the window
// shows the frame unscaled, or scaled by hand from there (SdlPresent.cpp); the back
// buffer holds the frame otherwise.
bool fDrawsToWindow();
void fSetDrawsToWindow(bool on);
// The back buffer, or the window itself (null).
SDL_Texture* fDrawTarget();
// Makes fDrawTarget the renderer's target; in a window larger than the frame, SDL's
// draws are kept inside the frame.
void fUseDrawTarget();
// The surface the software renderer draws the window into: SDL's window surface, or on
// Wayland the game's own (SdlWaylandShm.h).
SDL_Surface* fWindowSurface();
// The window's surface where it can hold the frame in its top left (pixels 0x??RRGGBB,
// never locked, at least the frame's size); else null.
SDL_Surface* fFrameSurface();
// The window's pixels, once every draw queued before has landed (fFrameSurface's).
FramePixels fFlushedWindowPixels();

// --- The draw state ---
const DrawState& fDrawState();
void fSetDrawState(const DrawState& state);
// The alpha (0..255) the current blend mode draws with.
int fDrawAlpha();
// The key colour loaded pictures take (SetTransColor).
uint32_t fTransColor();
// Scale mode change that keeps earlier queued draws of the texture as they were.
void fSetScaleMode(SDL_Texture* texture, SDL_ScaleMode mode);

// --- The frame's copy ---
// A scaled window made from the frame in the window's top left covers it: the frame is
// kept aside, and goes back there before the next draw or read unless a clear comes
// first.
uint32_t* fFrameCopy();  // the frame's pixels, pitch = its width
// The frame copied aside from the window's top left, to be restored. With `sameRows`,
// the copy holds the frame before (the last one saved) and each row is first compared
// with it: the flag of a row that is as it was is set, and the row left as it is.
void fSaveFrameFromCorner(SDL_Surface* surface, std::vector<uint8_t>* sameRows = nullptr);
// The back buffer read into the copy; false when it cannot be read.
bool fReadBackBufferIntoCopy();
bool fFrameToRestore();
void fSetFrameToRestore(bool on);
// The copy back into the window's top left, when it is to be restored.
void fRestoreFrame();
// Whether the frame was restored into the corner since the last call.
bool fTakeFrameInCorner();

}  // namespace sdlplat
