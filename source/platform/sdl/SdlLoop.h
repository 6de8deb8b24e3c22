// The loop part: ProcessMessage (events in, the frame timer's wait out) and the clock.
#pragma once

namespace sdlplat {

// A frame begins afresh (PlatformInit).
void fStartLoop();
// ScreenFlip: the frame timer's wait follows.
void fNoteFlip();
// The frame start times MORVANE_FRAME_LOG asked for, written out (PlatformEnd).
void fWriteFrameLog();

}  // namespace sdlplat
