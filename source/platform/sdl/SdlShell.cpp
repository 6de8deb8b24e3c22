// The shell's platform operations on SDL: options, focus, sound pause and volume,
// error boxes. Key names live with the key table in SdlInput.cpp.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/PlatformShell.h"
#include "platform/sdl/SdlInternal.h"

using namespace sdlplat;

void PlatformSetOptions(const SPlatformOptions& options) {
    State& s = state();
    s.options = options;
    s.optionsSet = true;
    if (s.window != nullptr) {
        SDL_SetWindowFullscreen(s.window, options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

SPlatformOptions PlatformGetOptions() {
    State& s = state();
    SPlatformOptions now = s.options;
    if (s.window != nullptr) {
        now.fullscreen = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0;
    } else if (!s.optionsSet) {
        now.fullscreen = !s.windowed;
    }
    return now;
}

int PlatformFullscreenToggleCount() { return state().fullscreenToggles; }

bool PlatformIsWindowActive() {
    State& s = state();
    if (s.window == nullptr) return false;
    const Uint32 flags = SDL_GetWindowFlags(s.window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

void PlatformPauseAllSound(bool paused) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 || Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) return;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void PlatformSetMasterVolume(int percent, bool mute) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    state().masterVolume = percent;
    state().masterMute = mute;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 || Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) return;
    Mix_MasterVolume(mute ? 0 : percent * MIX_MAX_VOLUME / 100);
}

int PlatformShowErrorBox(const char* title, const char* message) {
    // Without a video subsystem SDL would try to open one itself; with no display there
    // is nothing to show the box on.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, state().window);
}

const char* PlatformLastError() {
    static std::string last;
    last = SDL_GetError();
    SDL_ClearError();
    return last.c_str();
}
