/*
 * Fills one table of mixer function pointers and hands it out, or null when it could not be
 * completed. The first fMixer call does the work, through load (a library opened by name) or link
 * (addresses built in), and later calls return the remembered outcome. fSetMixerLibrary resets
 * that memory, so the next fMixer call tries again.
 */
#include "platform/sdl/SdlMixer.h"

#include <SDL.h>

#include <string>

namespace sdlplat {

namespace {

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
constexpr bool kLoaded = false;  // linked with the program
#else
constexpr bool kLoaded = true;
#endif
// Where the mixer is linked in, this name is not opened: fMixer compares against it to choose
// link.
constexpr const char* kMixerLibrary = kLoaded ? "libSDL2_mixer-2.0.so.0" : "SDL2_mixer";

struct MixerState {
    std::string library = kMixerLibrary;
    bool tried = false;
    bool found = false;
    MixerCalls calls;
};

MixerState& mixerState() {
    static MixerState s;
    return s;
}

// F is deduced from the table's field, so the cast takes on that field's signature; nothing checks
// it against the library's function.
template <class F>
bool find(void* library, const char* name, F& into) {
    into = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return into != nullptr;
}

bool load(const char* name, MixerCalls& m) {
    void* library = SDL_LoadObject(name);
    if (library == nullptr) return false;
    // Kept loaded for the rest of the program, whatever is missing: a half-found table
    // is never used.
    return find(library, "Mix_OpenAudio", m.openAudio) &&
           find(library, "Mix_CloseAudio", m.closeAudio) &&
           find(library, "Mix_AllocateChannels", m.allocateChannels) &&
           find(library, "Mix_LoadWAV_RW", m.loadWav) &&
           find(library, "Mix_FreeChunk", m.freeChunk) &&
           find(library, "Mix_PlayChannelTimed", m.playChannel) &&
           find(library, "Mix_HaltChannel", m.haltChannel) &&
           find(library, "Mix_Volume", m.volume) &&
           find(library, "Mix_VolumeChunk", m.volumeChunk) && find(library, "Mix_Pause", m.pause) &&
           find(library, "Mix_Resume", m.resume) && find(library, "Mix_Playing", m.playing) &&
           find(library, "Mix_Paused", m.paused) && find(library, "Mix_GetChunk", m.getChunk) &&
           find(library, "Mix_MasterVolume", m.masterVolume);
}

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
// Filled by position, so the order must follow MixerCalls' fields: Mix_Pause and Mix_Resume share
// a type, and swapping them would still compile.
bool link(MixerCalls& m) {
    m = MixerCalls{Mix_OpenAudio,   Mix_CloseAudio, Mix_AllocateChannels,
                   Mix_LoadWAV_RW,  Mix_FreeChunk,  Mix_PlayChannelTimed,
                   Mix_HaltChannel, Mix_Volume,     Mix_VolumeChunk,
                   Mix_Pause,       Mix_Resume,     Mix_Playing,
                   Mix_Paused,      Mix_GetChunk,   Mix_MasterVolume};
    return true;
}
#endif

}  // namespace

const MixerCalls* fMixer() {
    MixerState& s = mixerState();
    if (!s.tried) {
        // Set before the attempt, so a failure is remembered too and not retried at every call.
        s.tried = true;
        s.calls = MixerCalls{};
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
        s.found = s.library == kMixerLibrary ? link(s.calls) : load(s.library.c_str(), s.calls);
#else
        s.found = load(s.library.c_str(), s.calls);
#endif
    }
    return s.found ? &s.calls : nullptr;
}

// The pointer is into the stored string: fSetMixerLibrary may invalidate it.
const char* fMixerLibrary() { return mixerState().library.c_str(); }

void fSetMixerLibrary(const char* name) {
    MixerState& s = mixerState();
    s.library = name != nullptr ? name : kMixerLibrary;
    s.tried = false;
    s.found = false;
}

}  // namespace sdlplat
