/*
 * Gives the hand-made blends a place to write: the window's own pixels, or one streaming texture
 * kept and grown between draws. For the texture the order is fEnsureScratch, fLockScratch, the
 * pixel writes, then fBlitScratch, which unlocks before it copies. The lock and the copy use
 * whatever texture the first call left, so a false from it must end the draw there.
 */
#include "platform/sdl/SdlSoftTarget.h"

#include <algorithm>

#include "platform/sdl/SdlSwitches.h"

namespace sdlplat {

namespace {

// A streaming texture for the draws that cannot blend straight into the window.
struct Scratch {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

}  // namespace

bool fBlendTarget(BlendTarget& out) {
    if (!fDrawsToWindow() || !fSwitches().ownBlend) return false;
    const BlendRule rule = fBlendRule();
    if (rule == BlendRule::Unknown || fFrameSurface() == nullptr) return false;
    out.pixels = fFlushedWindowPixels();
    out.rule = rule;
    return true;
}

bool fEnsureScratch(int w, int h) {
    Scratch& s = scratch();
    if (s.texture != nullptr && s.w >= w && s.h >= h) return true;
    if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
    s.w = std::max(w, s.w);
    // Neither side shrinks, so draws of mixed shapes do not remake it in turn: 100 x 20 followed
    // by 30 x 50 gives 100 x 50.
    s.h = std::max(h, s.h);
    s.texture = SDL_CreateTexture(fRenderer(), SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, s.w, s.h);
    return s.texture != nullptr;
}

bool fLockScratch(int w, int h, void*& pixels, int& pitch) {
    const SDL_Rect area{0, 0, w, h};
    return SDL_LockTexture(scratch().texture, &area, &pixels, &pitch) == 0;
}

void fBlitScratch(int w, int h, int x, int y) {
    SDL_Texture* t = scratch().texture;
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, 255);
    const SDL_Rect area{0, 0, w, h};
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(fRenderer(), t, &area, &dst);
}

void fEndScratch() {
    if (scratch().texture != nullptr) SDL_DestroyTexture(scratch().texture);
    scratch() = Scratch{};
}

}  // namespace sdlplat
