// The draws themselves, each made now (SdlFrameRecord.cpp holds back the ones that
// repeat the previous frame's).
#pragma once

#include <SDL.h>

namespace sdlplat {

int fClsNow();
int fDrawBoxNow(int x1, int y1, int x2, int y2, unsigned int color, int fill);
int fDrawGraphNow(int x, int y, int image, int trans);
int fDrawExtendGraphNow(int x1, int y1, int x2, int y2, int image, int trans);
int fDrawRotaGraphNow(int x, int y, double scale, double angle, int image, int trans, int turn);
// GetDrawScreenGraph: the frame's rectangle (x1, y1)-(x2, y2) into a made image.
int fCopyScreenNow(int x1, int y1, int x2, int y2, int image);
// Blend, alpha and (for a scaled or rotated draw) filter of a texture for the next draw
// under the current draw state. False when the draw would be invisible (alpha 0).
bool fPrepareTexture(SDL_Texture* texture, bool hasAlpha, bool scaled);

}  // namespace sdlplat
