// The window's place on the desktop: where it opens (the first start's fit, or the place
// the shell kept), what it became, and the files dropped on it.
#pragma once

#include <SDL.h>

#include "platform/WindowFit.h"

namespace sdlplat {

// The client rectangle a new window of frames frameW x frameH is created at: the kept
// place when it still fits, else the largest whole multiple of the frame that fits the
// first display's usable area (its frame not known yet), centred there.
SFitRect fOpeningRect(int frameW, int frameH);
// Right after the window was created: once the window manager has told its frame, a
// first-start window too large with it is made the multiple that fits, and centred with
// it. Then the place counts as seen.
void fSettleNewWindow(SDL_Window* window, int frameW, int frameH);
// Follows the window's moves and resizes out of full screen, and keeps dropped files.
void fNotePlacementEvent(const SDL_Event& event);

}  // namespace sdlplat
