// Where the software renderer's own blends go: straight into the window's pixels while
// the frame is drawn there and SDL's rule is known, else a scratch picture that SDL then
// blends onto the frame by its alpha alone.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/SdlBlend.h"
#include "platform/sdl/SdlScreen.h"

namespace sdlplat {

// The window's pixels and the rule their blends follow.
struct BlendTarget {
    FramePixels pixels;
    BlendRule rule = BlendRule::Unknown;

    uint32_t* row(int y) const { return pixels.row(y); }
    void blend(const uint32_t* from, int count, uint32_t* to) const {
        fBlendRow(rule, from, count, to);
    }
};

// The window as a blend target, once queued draws went out; false when blends cannot
// go there (drawing goes to the back buffer, the rule is unknown, own blends are off).
bool fBlendTarget(BlendTarget& out);

// The scratch picture, at least w x h; false when it cannot be made.
bool fEnsureScratch(int w, int h);
// Its top left w x h pixels to write; false when it cannot be locked.
bool fLockScratch(int w, int h, void*& pixels, int& pitch);
// Unlocks them and blends them onto the frame at (x, y).
void fBlitScratch(int w, int h, int x, int y);
void fEndScratch();

}  // namespace sdlplat
