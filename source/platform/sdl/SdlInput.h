// The input part: the keyboard (classic PC scan codes) and the first game controller.
#pragma once

#include <SDL.h>

namespace sdlplat {

void fInitInput();
void fEndInput();
// Starts the controllers' subsystem and opens the first pad; the frame wait after the
// first flip calls it, later calls do nothing.
void fStartControllers();
// Whether a pad is open, and a look at the controllers (their state, and any plugged in
// or out) outside SDL's event pump.
bool fPadOpen();
void fUpdateControllers();
// Input events drained by ProcessMessage (controllers coming and going).
void fHandleInputEvent(const SDL_Event& event);
// Keyboard snapshot taken at the end of ProcessMessage.
void fSnapshotKeyboard();

}  // namespace sdlplat
