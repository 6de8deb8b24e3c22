// The frame's presentation in the window: pixel for pixel, or scaled. The software
// renderer's scaled window is made by hand: the frame, taken from the window's top left
// where it was drawn (or read back from the back buffer), scaled straight into the
// window's pixels. The bars are cleared where the window's pixels are new, and where the
// frame lay (they keep what was put there otherwise). SDL's own path clears the whole
// window and then scales pixel by pixel, every flip.
#include "platform/sdl/SdlPresent.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/FrameScale.h"
#include "platform/WindowFit.h"
#include "platform/sdl/SdlCopy.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlWindow.h"
#ifdef MORVANE_WAYLAND
#include "platform/sdl/SdlWaylandShm.h"
#endif

namespace sdlplat {

namespace {

// The window surface whose bars are black already, with the picture they surround.
struct Bars {
    const SDL_Surface* surface = nullptr;
    const void* pixels = nullptr;
    int w = 0;
    int h = 0;
    SDL_Rect picture{};
};

struct PresentState {
    SDL_Texture* upscaled = nullptr;  // "sharp": the frame at the next whole multiple
    int upscaledW = 0;
    int upscaledH = 0;
    CFrameScaler scaler;
    Bars blackBars;
    // The picture inside the bars is the scaler's, made by hand from a frame taken from
    // the window's corner with this blow-up: rows of the next frame that are as they were
    // need not be scaled again.
    bool pictureByHand = false;
    int pictureBlowUp = -1;
    std::vector<uint8_t> sameRows;
};

PresentState& present() {
    static PresentState p;
    return p;
}

// Whether the window shows the back buffer pixel for pixel.
bool unscaled(int outW, int outH) { return outW == fFrameWidth() && outH == fFrameHeight(); }

// The picture's place in the window (platform/WindowFit.h).
SDL_Rect placePicture(int outW, int outH, EScaleMode mode, bool& nearest) {
    const SFitRect r = fPlacePicture(outW, outH, fFrameWidth(), fFrameHeight(), mode, &nearest);
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

// The blow-up "sharp" scales down from: the next whole multiple above the picture.
int sharpFactor(const SDL_Rect& dst, EScaleMode mode, bool nearest) {
    if (mode != EScaleMode::Sharp || nearest || dst.w <= fFrameWidth()) return 0;
    return (dst.w + fFrameWidth() - 1) / fFrameWidth();
}

// The picture blown up by a whole multiple with hard pixel edges, for "sharp" to scale
// smoothly down from; null where the renderer cannot make one.
SDL_Texture* upscaled(int factor) {
    PresentState& p = present();
    SDL_Renderer* r = fRenderer();
    const int w = fFrameWidth() * factor;
    const int h = fFrameHeight() * factor;
    if (p.upscaled == nullptr || p.upscaledW != w || p.upscaledH != h) {
        if (p.upscaled != nullptr) SDL_DestroyTexture(p.upscaled);
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        SDL_QueryTexture(fBackBuffer(), &format, nullptr, nullptr, nullptr);
        p.upscaled = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
        p.upscaledW = w;
        p.upscaledH = h;
        if (p.upscaled == nullptr) return nullptr;
        SDL_SetTextureBlendMode(p.upscaled, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(p.upscaled, SDL_ScaleModeLinear);
    }
    SDL_SetRenderTarget(r, p.upscaled);
    fSetScaleMode(fBackBuffer(), SDL_ScaleModeNearest);
    SDL_RenderCopy(r, fBackBuffer(), nullptr, nullptr);
    return p.upscaled;
}

// Clears what of the window lies outside the picture, within `within`.
void clearBars(SDL_Surface* surface, const SDL_Rect& picture, const SDL_Rect& within) {
    const int right = picture.x + picture.w;
    const int bottom = picture.y + picture.h;
    const SDL_Rect bars[] = {{0, 0, surface->w, picture.y},
                             {0, bottom, surface->w, surface->h - bottom},
                             {0, picture.y, picture.x, picture.h},
                             {right, picture.y, surface->w - right, picture.h}};
    for (const SDL_Rect& bar : bars) {
        SDL_Rect r;
        if (SDL_IntersectRect(&bar, &within, &r) == SDL_TRUE) SDL_FillRect(surface, &r, 0);
    }
}

// Stops drawing straight into the window: what the window holds of the frame becomes
// the back buffer, so nothing drawn is lost (a screen copy may still read it).
void leaveDirect() {
    const int width = fFrameWidth();
    const int height = fFrameHeight();
    if (fFrameToRestore() && !fClearPending()) {
        // The frame is at hand, as it was scaled: it goes up as it is, without a look at
        // the window, whose pixels may be on their way out (a resize).
        fSetFrameToRestore(false);
        fUploadTexture(fBackBuffer(), fFrameCopy(), width, height);
        fSetDrawsToWindow(false);
        return;
    }
    fResolveClear();
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    const SDL_Rect all{0, 0, width, height};
    SDL_SetRenderTarget(fRenderer(), nullptr);
    if (SDL_RenderReadPixels(fRenderer(), &all, SDL_PIXELFORMAT_ARGB8888, px.data(), width * 4) ==
        0) {
        fUploadTexture(fBackBuffer(), px.data(), width, height);
    }
    fSetDrawsToWindow(false);
}

// The frame taken for scaling: from the window's top left (with `sameRows`, each row
// compared with the frame taken before), or read back from the back buffer; false when
// it cannot be had.
bool takeFrame(SDL_Surface* surface, std::vector<uint8_t>* sameRows) {
    if (fDrawsToWindow()) {
        if (fFrameSurface() == nullptr) return false;
        fSaveFrameFromCorner(surface, sameRows);
        return true;
    }
    if (!fReadBackBufferIntoCopy()) return false;
    SDL_RenderFlush(fRenderer());
    // The next frame is drawn in the window's top left (fChooseDrawTarget): the frame
    // must be there when it starts.
    fSetFrameToRestore(fSwitches().directDraw && fFrameSurface() != nullptr);
    return true;
}

// The software renderer's scaled window made by hand; false where it cannot be done so.
bool composeByHand(const SDL_Rect& dst, EScaleMode mode, bool nearest) {
    if (!fSoftware() || !fSwitches().ownScale) return false;
    SDL_Surface* surface = fWindowSurface();
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        SDL_MUSTLOCK(surface) || dst.w <= 0 || dst.h <= 0 || dst.x < 0 || dst.y < 0 ||
        dst.x + dst.w > surface->w || dst.y + dst.h > surface->h) {
        return false;
    }
    const bool direct = fDrawsToWindow();
    PresentState& p = present();
    Bars& bars = p.blackBars;
    const bool barsKept = bars.surface == surface && bars.pixels == surface->pixels &&
                          bars.w == surface->w && bars.h == surface->h &&
                          SDL_RectEquals(&bars.picture, &dst);
    const int factor = sharpFactor(dst, mode, nearest);
    const int blowUp = factor > 0 ? factor : (nearest ? 0 : 1);
    const bool compare = direct && barsKept && p.pictureByHand && p.pictureBlowUp == blowUp;
    p.pictureByHand = false;
    if (!takeFrame(surface, compare ? &p.sameRows : nullptr)) return false;
    const SDL_Rect frame{0, 0, fFrameWidth(), fFrameHeight()};
    const bool inCorner = fTakeFrameInCorner();
    if (!barsKept) {
        clearBars(surface, dst, SDL_Rect{0, 0, surface->w, surface->h});
        bars = Bars{surface, surface->pixels, surface->w, surface->h, dst};
    } else if (direct || inCorner) {
        clearBars(surface, dst, frame);
    }
    p.scaler.fPlan(fFrameWidth(), fFrameHeight(), dst.w, dst.h, blowUp);
    const int pitch = surface->pitch / 4;
    auto* px = static_cast<uint32_t*>(surface->pixels);
    // The picture's rows the frame's corner of the window overlaps were drawn over.
    const int overlapped = dst.x < frame.w ? std::clamp(frame.h - dst.y, 0, dst.h) : 0;
    p.scaler.fScale(fFrameCopy(), fFrameWidth(), px + static_cast<ptrdiff_t>(dst.y) * pitch + dst.x,
                    pitch, compare ? &p.sameRows : nullptr, overlapped);
    p.pictureByHand = true;
    p.pictureBlowUp = blowUp;
    return true;
}

// SDL's own scaled window: cleared, then the frame (or its blow-up) copied scaled.
void composeBySdl(const SDL_Rect& dst, EScaleMode mode, bool nearest, int outW, int outH) {
    SDL_Renderer* r = fRenderer();
    present().pictureByHand = false;
    if (fDrawsToWindow()) {
        leaveDirect();
        SDL_SetRenderTarget(r, nullptr);
    }
    SDL_RenderSetViewport(r, nullptr);
    SDL_Texture* from = fBackBuffer();
    if (const int factor = sharpFactor(dst, mode, nearest); factor > 0) {
        if (SDL_Texture* big = upscaled(factor)) from = big;
        SDL_SetRenderTarget(r, nullptr);
    }
    // Bars around the picture, even a 1 px strip, are cleared: they hold garbage otherwise.
    if (dst.w < outW || dst.h < outH) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    if (from == fBackBuffer()) {
        fSetScaleMode(from, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    SDL_RenderCopy(r, from, nullptr, &dst);
}

// A window about to change size drops its surface, and with it a frame drawn straight
// into it: the frame moves into the back buffer first, and the new surface's bars are
// still to be cleared. Watches events ahead of the renderer's own watch, which drops
// the surface.
int watchResize(void* /*unused*/, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return 1;
    present().blackBars = Bars{};  // the window's pixels are new: no bars drawn yet, no picture
    if (fDrawsToWindow()) {
        leaveDirect();
        SDL_SetRenderTarget(fRenderer(), fBackBuffer());
    }
    return 1;
}

}  // namespace

void fInitPresent() { SDL_AddEventWatch(watchResize, nullptr); }

void fEndPresent() {
    SDL_DelEventWatch(watchResize, nullptr);
    PresentState& p = present();
    if (p.upscaled != nullptr) SDL_DestroyTexture(p.upscaled);
    p = PresentState{};
}

// The size is the renderer's real output size, asked afresh every frame: a window
// changed without a window manager (Alt+Enter under a bare X server) gets no other
// notice.
void fComposeWindow() {
    SDL_Renderer* r = fRenderer();
    SDL_SetRenderTarget(r, nullptr);
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    if (fDrawsToWindow() && unscaled(outW, outH)) return;
    const EScaleMode mode = fOptions().scale;
    bool nearest = true;
    const SDL_Rect dst = placePicture(outW, outH, mode, nearest);
    if (composeByHand(dst, mode, nearest)) return;
    composeBySdl(dst, mode, nearest, outW, outH);
}

// The software renderer draws the next frame straight into the window when that shows
// it unscaled, saving a full-frame copy, or scaled by hand from its top left, where the
// platform's own copies and blends work as in an unscaled one; else into the back buffer.
void fChooseDrawTarget() {
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(fRenderer(), &outW, &outH);
    const Switches& sw = fSwitches();
    const bool direct = fSoftware() && sw.directDraw &&
                        (unscaled(outW, outH) || (sw.ownScale && fFrameSurface() != nullptr));
    if (fDrawsToWindow() && !direct) leaveDirect();
    fSetDrawsToWindow(direct);
    fUseDrawTarget();
}

void fPresentFrame() {
    fResolveClear();
    fComposeWindow();
    SDL_RenderPresent(fRenderer());
#ifdef MORVANE_WAYLAND
    fWaylandPresent();  // the renderer over the game's own surface presents nothing itself
#endif
    fChooseDrawTarget();
}

}  // namespace sdlplat
