// The sound part: sound effects on the mixer, the shell's pause and master volume.
#pragma once

namespace sdlplat {

// Opens the audio device (the first frame's wait, or a play before it); without one
// every sound call quietly does nothing. Later calls do nothing.
void fStartSound();
void fEndSound();
// While nothing sounds the device rests, until the next play; called every frame.
void fRestSoundWhenQuiet();

}  // namespace sdlplat
