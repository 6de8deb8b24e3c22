// The frame record: every draw of a frame kept as a small record, so that a frame that
// repeats the last one is neither drawn nor uploaded again (SdlFrameRecord.cpp).
#pragma once

namespace sdlplat {

void fInitFrameRecord();
void fEndFrameRecord();
// Draws what is held back of this frame: before anything reads the frame or changes
// what the draws would show.
void fDrawHeldBack();
// The same, where a picture is about to change or go: no later frame is taken as a
// repeat of this one.
void fDrawContentChanged();
// How many flips since start repeated the last frame.
int fReusedFlipCount();

}  // namespace sdlplat
