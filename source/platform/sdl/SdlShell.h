// The shell part: the display the game opens on, and the mouse arrow.
#pragma once

#include <SDL.h>

namespace sdlplat {

// Limits SDL to the drivers of a display that is there (false, told on stderr, when
// there is none).
bool fChooseVideoDriver();
// Whether the game's window will be an X one: the driver asked for is x11, or none is
// asked for and an X display is named (SDL takes X before Wayland where both are).
bool fXWindowExpected();
// Tells why SDL_Init failed, naming the display.
void fReportVideoFailure();
// The mouse arrow: movement events from ProcessMessage, and its showing once a frame;
// the window's moves and resizes, and files dropped on it (SdlPlacement.h).
void fInitShell();
void fEndShell();
void fHandleShellEvent(const SDL_Event& event);
void fUpdateShellFrame();

}  // namespace sdlplat
