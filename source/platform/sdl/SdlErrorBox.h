// The error box, bound to the game's life (SdlErrorBox.cpp).
#pragma once

#include <SDL.h>

namespace sdlplat {

// SDL's simple error box (0 when shown, -1 when it could not be), whose process ends with
// the game's, and which SIGTERM, SIGINT and SIGHUP end while it is up; the signal then
// takes its course as if it had come after the box.
int fShowBoundErrorBox(const char* title, const char* message, SDL_Window* window);

}  // namespace sdlplat
