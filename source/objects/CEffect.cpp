#include "objects/CEffect.h"

#include "GameMain.h"
#include "util/Define.h"

namespace {

// The area an effect may be in; outside it the effect ends.
constexpr double kMinX = -200.0;
constexpr double kMaxX = 840.0;
constexpr double kMinY = -200.0;
constexpr double kMaxY = 680.0;

}  // namespace

CEffect::CEffect(DrawDataPtr drawData, PointD position, PointD velocity, int32_t life,
                 double scrollSpeed, int32_t alphaStep)
    : alphaStep(alphaStep),
      position(std::move(position)),
      velocity(std::move(velocity)),
      drawData(std::move(drawData)),
      scrollSpeed(scrollSpeed),
      life(life) {
    spin = gRandom->fGetRange(10, 20);
    if (gRandom->fGetRange(0, 1) == 0) spin = -spin;
}

void CEffect::fUpdate() {
    drawData->fUpdateAnimation();
    drawData->fSetAlpha(static_cast<double>(drawData->fGetAlpha() + alphaStep));
    // The angle turns even while rotation is off, unseen.
    drawData->fSetAngle(drawData->fGetAngle() + spin);
    const double x = position->fGetX();
    const double y = position->fGetY();
    if (x < kMinX || x > kMaxX || y < kMinY || y > kMaxY) alive = false;
    if (life <= 0) alive = false;
    // A new point object: the car that handed its position over keeps the old one.
    // A point no one else holds is moved where it is, with the same sums.
    if (position.use_count() == 1) {
        position->fSetX(position->fGetX() + velocity->fGetX());
        position->fSetY(position->fGetY() + velocity->fGetY());
    } else {
        position = position->fAdd(*velocity);
    }
    position->fSetX(position->fGetX() + scrollSpeed);
    --life;
}

void CEffect::fDraw() const { drawData->fDraw(*position); }
