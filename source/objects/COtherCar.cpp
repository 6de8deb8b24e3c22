#include "objects/COtherCar.h"

#include "GameMain.h"
#include "util/CImageManager.h"
#include "util/Define.h"

namespace {

constexpr double kScreenWidth = 640.0;

}  // namespace

COtherCar::COtherCar(const std::string& imageName, int32_t score, EColor color, double ownSpeed,
                     double scrollSpeed, int32_t size, ELane lane)
    : COtherCar(CImageRef(imageName.c_str()), score, color, ownSpeed, scrollSpeed, size, lane) {}

COtherCar::COtherCar(const CImageRef& image, int32_t score, EColor color, double ownSpeed,
                     double scrollSpeed, int32_t size, ELane lane)
    : score(score),
      color(color),
      lane(lane),
      ownSpeed(ownSpeed),
      scrollSpeed(scrollSpeed),
      size(size) {
    MORVANE_ASSERT(fIsLaneValid(lane));
    drawData = CDrawData::fCreateDrawData(image.fGet(*gImageManager));
    position = fNewPoint(kStartX, fLaneRowY(lane));
}

void COtherCar::fUpdate() {
    drawData->fUpdateAnimation();
    const double x = position->fGetX();
    const double margin = 2.0 * size;
    if (x < -margin || x > kScreenWidth + margin) {
        alive = false;
        escaped = true;
    }
    position->fSetX((x + ownSpeed) + scrollSpeed);
}

void COtherCar::fDraw() const { drawData->fDraw(*position); }

void COtherCar::fSetScrollSpeed(double speed) { scrollSpeed = speed; }
