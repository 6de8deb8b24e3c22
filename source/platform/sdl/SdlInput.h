// The input part: the keyboard (classic PC scan codes) and the first game controller.
#pragma once

#include <SDL.h>

namespace sdlplat {

void fInitInput();
void fEndInput();
// Starts the controllers' subsystem and opens the first pad; the frame wait after the
// first flip calls it, later calls do nothing.
void fStartControllers();
// Input events drained by ProcessMessage (controllers coming and going).
void fHandleInputEvent(const SDL_Event& event);
// Keyboard snapshot taken at the end of ProcessMessage.
void fSnapshotKeyboard();

}  // namespace sdlplat
