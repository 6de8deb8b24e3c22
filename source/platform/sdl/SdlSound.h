// The sound part: sound effects on the mixer, the shell's pause and master volume.
#pragma once

namespace sdlplat {

// Opens the audio device; without one every sound call quietly does nothing.
void fInitSound();
void fEndSound();

}  // namespace sdlplat
