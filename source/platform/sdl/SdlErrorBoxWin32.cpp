// The error box on Windows: SDL shows it in the game's own process (MessageBoxW), so it
// ends with the game and nothing is left behind; the system breaks its lines itself.
#include "platform/sdl/SdlErrorBox.h"

namespace sdlplat {

int fShowBoundErrorBox(const char* title, const char* message, SDL_Window* window) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, window) == 0 ? 0 : -1;
}

}  // namespace sdlplat
