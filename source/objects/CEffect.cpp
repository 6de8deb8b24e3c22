/*
 * Builds an effect around the sprite and points handed in and draws its random turn.
 */
#include "objects/CEffect.h"

#include "GameMain.h"
#include "util/Define.h"

CEffect::CEffect(DrawDataPtr drawData, PointD position, PointD velocity, int32_t life,
                 double scrollSpeed, int32_t alphaStep)
    : alphaStep(alphaStep),
      position(std::move(position)),
      velocity(std::move(velocity)),
      drawData(std::move(drawData)),
      scrollSpeed(scrollSpeed),
      life(life) {
    spin = gRandom->fGetRange(10, 20);
    // A draw of 12 followed by 0 turns it -12 degrees a frame.
    if (gRandom->fGetRange(0, 1) == 0) spin = -spin;
}

void CEffect::fDraw() const { drawData->fDraw(*position); }
