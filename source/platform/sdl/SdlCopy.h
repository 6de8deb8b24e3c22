// The copies part: what a frame holds back. The frame's clear waits for the next draw,
// and unscaled opaque copies into the window wait to go out together; anything else that
// touches the frame first calls fResolveClear.
#pragma once

#include "platform/sdl/SdlImage.h"

namespace sdlplat {

// ClsDrawScreen: the clear waits (opaque copies still held back would only be cleared
// away, and go).
void fHoldClear();
bool fClearPending();
// An opaque picture over the whole frame leaves nothing of the clear before it.
void fDropPendingClear();
// Carries out the held clear and copies; every draw and read calls it first.
void fResolveClear();
// An unscaled, fully opaque draw of an opaque or keyed picture done by hand straight
// into the window; false when it cannot be, and the caller draws the usual way.
bool fDrawCopySoftware(const Image& image, bool keyed, int x, int y);
// Forgets what is held (PlatformEnd: the copies hold pictures, which go first).
void fEndCopies();

}  // namespace sdlplat
