// A Wayland window without GL. SDL makes every Wayland window an EGL one unless it is
// marked for Vulkan, and EGL's start (with a software rasteriser: a compiler library of
// a hundred megabytes) costs more than the rest of the game's start. Where the software
// renderer draws, the window is marked for Vulkan with a table of the game's own as the
// loader (SdlWaylandTable.cpp): SDL loads no GL, and the game presents the window
// through shared memory (SdlWaylandShm.h).
#pragma once

#include <SDL.h>

namespace sdlplat {

// The flag the game's window is made with: SDL_WINDOW_VULKAN on Wayland when the
// software renderer is to draw and the table could be loaded, else 0 (with one line on
// stderr when the table could not be).
Uint32 fWaylandWindowFlag(bool accelerated);
// After the window is destroyed: the table goes with it.
void fWaylandWindowClosed();

}  // namespace sdlplat
