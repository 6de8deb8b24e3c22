// Draws on the software renderer done by hand. SDL's own path for a rotation scales the
// picture into a new surface, rotates that into another and then blends it, allocating
// both every draw; one pass from the picture costs a fraction of that. A translucent
// picture with its own alpha blends several times faster once the draw's opacity is
// folded into its pixels. While drawing goes straight into the window, unscaled draws
// at full opacity are blended there too.
#pragma once

#include <cstdint>

#include "platform/sdl/SdlImage.h"

namespace sdlplat {

// A rotated draw sampled in one pass (SdlRotate.cpp).
void fDrawRotatedSoftware(const Image& image, bool keyed, double cx, double cy, double scale,
                          double angle, bool mirror);
// How many rotated draws went by runs (CSpanBlender) since start.
int fRotationSpanDrawCount();

// The translucent draws (SdlTranslucent.cpp); each answers false when it cannot help,
// and the caller draws the usual way.
// An unscaled draw under the draw's opacity of a picture with alpha (or keyed).
bool fDrawFadedSoftware(const Image& image, bool keyed, int x, int y);
// An unscaled draw at full opacity of a picture with its own alpha, straight into the
// window.
bool fDrawBlendedSoftware(const Image& image, bool keyed, int x, int y);
// The same for any ARGB pixels (w x h, stride pixels a row) at (x, y): a string's, say.
bool fBlendPixelsSoftware(const uint32_t* pixels, int stride, int w, int h, int x, int y);
// An opaque picture under the draw's opacity, at the opacities where that matches SDL's
// blend to the bit.
bool fDrawFadedOpaqueSoftware(const Image& image, int x, int y);

}  // namespace sdlplat
