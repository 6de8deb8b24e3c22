// The present part: the frame into the window at the flip, scaled as the options say,
// and where the next frame is drawn.
#pragma once

namespace sdlplat {

// Watches the window's size from before the renderer is made (its own watch drops the
// window's surface, with a frame drawn straight into it).
void fInitPresent();
void fEndPresent();
// The frame drawn into the window and uploaded; then where the next one is drawn.
void fPresentFrame();
// The frame into the window, without presenting it; leaves the window as render target.
void fComposeWindow();
// Where draws go after a flip: straight into the window where the software renderer can
// draw there (fSwitches().directDraw), else the back buffer.
void fChooseDrawTarget();

}  // namespace sdlplat
