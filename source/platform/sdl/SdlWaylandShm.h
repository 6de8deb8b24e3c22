// The software renderer's window on Wayland, presented through shared memory. SDL has no
// window surface of its own there (it would present through a GL texture): the renderer
// draws into a surface of the game's, the window's size in pixels, which each flip
// copies into a free buffer of the compositor's and commits. Everything runs on an
// event queue of its own on SDL's connection.
#pragma once

#include <SDL.h>

namespace sdlplat {

// A software renderer over the game's own surface for a Wayland window; null (with one
// line on stderr saying why, and nothing left behind) where it cannot be made, or when
// the window is not a Wayland one (silently).
SDL_Renderer* fCreateWaylandRenderer(SDL_Window* window);
// The surface the renderer draws the window into while one is made; else null.
SDL_Surface* fWaylandSurface();
// The surface's pixels into a free buffer, committed. With every buffer still held by
// the compositor, waits for one a frame's time at most, else leaves this frame out.
void fWaylandPresent();
// Handles what the compositor said on the game's queue (buffers given back).
void fWaylandDispatch();
// Before the renderer and the window go: the buffers, the queue and the surface.
void fEndWayland();

}  // namespace sdlplat
