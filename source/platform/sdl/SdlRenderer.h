// The renderer choice: SDL's software renderer unless GL runs on a real GPU (or the
// options or SDL_RENDER_DRIVER say otherwise).
#pragma once

#include <SDL.h>

namespace sdlplat {

// Whether to try the accelerated renderer; asked before the game's window opens, so a
// GL probe's window comes and goes first.
bool fWantAccelerated();
// The renderer for the window: the accelerated one when asked for and SDL reports it
// accelerated (or the options insist), else the software one.
SDL_Renderer* fCreateRenderer(SDL_Window* window, bool accelerated, bool vsync);

}  // namespace sdlplat
