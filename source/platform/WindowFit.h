// How the frame fits: the window's size on a desktop at the first start, a saved place
// that may no longer be on any display, and the picture's place in a window. Plain
// geometry in pixels (the desktop's own units), no SDL.
#pragma once

#include <vector>

#include "platform/PlatformShell.h"

struct SFitRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const SFitRect&) const = default;
};

// The window manager's frame around a window's client area.
struct SFitBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The largest whole multiple k >= 1 of the frame whose window, borders included, fits in
// the area; 1 when not even the frame itself fits.
int fLargestFittingMultiple(int frameW, int frameH, const SFitRect& area,
                            const SFitBorders& borders);

// The client area of a w x h window centred, borders included, in the area (its top
// left may lie outside when the window is larger).
SFitRect fCentredIn(const SFitRect& area, int w, int h, const SFitBorders& borders);

// Whether a window at this client rectangle can be reached: its top edge (where a title
// bar would be) shows at least 64 pixels of itself, and 1 of its height, on one of the
// areas. A saved place on a display that is gone is not.
bool fReachable(const SFitRect& client, const std::vector<SFitRect>& areas);

// Where the frameW x frameH picture lands in an outW x outH window, and whether it is
// drawn with hard pixel edges. "integer": the largest whole multiple that fits (black
// bars), except that a window short of the next multiple by at most one frame pixel of
// it, each way, shows nearly that multiple (one row and one column a pixel narrower)
// rather than a whole multiple less; below 1x, the largest fit. "sharp" and "smooth":
// the largest fit with the aspect kept. A whole multiple is hard-edged in any mode.
SFitRect fPlacePicture(int outW, int outH, int frameW, int frameH, EScaleMode mode, bool* nearest);
