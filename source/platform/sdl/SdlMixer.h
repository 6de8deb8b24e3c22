// The mixer's calls through one table. On ELF systems its library is loaded when the
// sound starts (the first frame's wait) rather than with the program: it brings a dozen
// codec libraries with it, several ms of every start before the first picture. Where the
// game links it in (Windows, the browser), the table holds the linked calls.
#pragma once

#include <SDL_mixer.h>

namespace sdlplat {

struct MixerCalls {
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize) = nullptr;
    void (*closeAudio)() = nullptr;
    int (*allocateChannels)(int count) = nullptr;
    Mix_Chunk* (*loadWav)(SDL_RWops* from, int freeSource) = nullptr;
    void (*freeChunk)(Mix_Chunk* chunk) = nullptr;
    int (*playChannel)(int channel, Mix_Chunk* chunk, int loops, int ticks) = nullptr;
    int (*haltChannel)(int channel) = nullptr;
    int (*volume)(int channel, int volume) = nullptr;
    int (*volumeChunk)(Mix_Chunk* chunk, int volume) = nullptr;
    void (*pause)(int channel) = nullptr;
    void (*resume)(int channel) = nullptr;
    int (*playing)(int channel) = nullptr;
    int (*paused)(int channel) = nullptr;
    Mix_Chunk* (*getChunk)(int channel) = nullptr;
    int (*masterVolume)(int volume) = nullptr;
};

// The mixer's calls, its library loaded at the first call (and kept); null when it or
// one of its calls cannot be found, SDL_GetError then saying why.
const MixerCalls* fMixer();

// The library fMixer loads, by the name the system's package installs it under.
const char* fMixerLibrary();
// Test hook: the library the next load looks for (nullptr: the usual one); the table
// loaded so far is forgotten. Only while no sound is open.
void fSetMixerLibrary(const char* name);

}  // namespace sdlplat
