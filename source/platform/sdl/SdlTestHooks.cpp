// The test switches, and the test hooks that look across the platform's parts.
#include "platform/sdl/SdlTestHooks.h"

#include <SDL.h>

#include "platform/sdl/SdlCopy.h"
#include "platform/sdl/SdlFrameRecord.h"
#include "platform/sdl/SdlPresent.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSoftDraw.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlWindow.h"

using namespace sdlplat;

// --- Switches ----------------------------------------------------------------------
namespace {

Switches& switches() { return fSwitchesToChange(); }

}  // namespace

void fSetFrameReuse(bool on) {
    fDrawContentChanged();
    switches().frameReuse = on;
}

void fSetProcessMessageYield(bool on) { switches().yield = on; }
void fSetOpaqueFastPath(bool on) { switches().opaqueFastPath = on; }
void fSetLazyUpload(bool on) { switches().lazyUpload = on; }
void fSetOwnRotation(bool on) { switches().ownRotation = on; }
void fSetOpaqueFormat(bool on) { switches().opaqueFormat = on; }
void fSetOwnBlend(bool on) { switches().ownBlend = on; }
void fSetRotationSpans(bool on) { switches().rotationSpans = on; }
void fSetOwnCopy(bool on) { switches().ownCopy = on; }
void fSetOwnScale(bool on) { switches().ownScale = on; }
void fSetTextCache(bool on) { switches().textCache = on; }
void fSetRendererProbeWithoutDevice(bool on) { switches().probeWithoutDevice = on; }

void fSetDirectDraw(bool on) {
    fDrawHeldBack();
    switches().directDraw = on;
    // Before initialisation the switch alone is set; afterwards the target is chosen again at
    // once.
    if (fInitialised()) fChooseDrawTarget();
}

// --- Looking in ----------------------------------------------------------------------
int fReusedFrames() { return fReusedFlipCount(); }
int fRotationSpanDraws() { return fRotationSpanDrawCount(); }

// Fills pixels row by row with the frame's colours, frame width times height of them. Without an
// initialised platform it returns before touching the vector; after a failed read the vector has
// its full size all the same, so go by the result.
bool fReadBackBuffer(std::vector<uint32_t>& pixels) {
    if (!fInitialised()) return false;
    fDrawHeldBack();
    fResolveClear();
    const int width = fFrameWidth();
    const int height = fFrameHeight();
    pixels.assign(static_cast<size_t>(width) * height, 0);
    // SDL reads from the current render target, so the frame's own has to be set first.
    fUseDrawTarget();
    const SDL_Rect all{0, 0, width, height};
    if (SDL_RenderReadPixels(fRenderer(), &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             width * 4) != 0) {
        return false;
    }
    // Drops the alpha byte so that comparisons see colour alone: 0xFF102030 becomes 0x00102030.
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return true;
}

bool fReadWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!fInitialised()) return false;
    fDrawHeldBack();
    fResolveClear();
    // Composed afresh: what a presented window holds afterwards is up to the driver.
    fComposeWindow();
    SDL_Renderer* r = fRenderer();
    // The size comes from the renderer's output, which can differ from the frame's, and it goes
    // back to the caller through width and height.
    SDL_GetRendererOutputSize(r, &width, &height);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    SDL_RenderSetViewport(r, nullptr);  // the whole window, not the frame
    // Given no rectangle, SDL reads the current viewport, hence the reset above. The result is
    // kept rather than returned at once, so the draw target is put back after a failed read too.
    const bool ok =
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    fUseDrawTarget();
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return ok;
}

void fResizeWindow(int width, int height) {
    // Does nothing while there is no window.
    if (SDL_Window* w = fWindow()) SDL_SetWindowSize(w, width, height);
}

bool fWindowFullscreen() { return fWindowIsFullscreen(); }

const char* fRendererName() {
    SDL_RendererInfo info;
    SDL_Renderer* r = fRenderer();
    if (r == nullptr || SDL_GetRendererInfo(r, &info) != 0) return "";
    // The name points to SDL's own string, not into the local info, so it stays valid after the
    // return.
    return info.name;
}

void fFlushDrawing() {
    // SDL may batch render commands; this sends the queued ones out now without presenting.
    if (SDL_Renderer* r = fRenderer()) SDL_RenderFlush(r);
}
