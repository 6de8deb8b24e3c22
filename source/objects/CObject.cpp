#include "objects/CObject.h"

#include "GameMain.h"
#include "util/CImageManager.h"

namespace {

constexpr double kLeftLimit = -512.0;
constexpr double kRightLimit = 1152.0;

}  // namespace

CObject::CObject(const std::string& imageName, PointD position, double speed)
    : position(std::move(position)),
      drawData(CDrawData::fCreateDrawData(gImageManager->fGetImage(imageName))),
      speed(speed) {}

CObject::CObject(const CImageRef& image, PointD position, double speed)
    : position(std::move(position)),
      drawData(CDrawData::fCreateDrawData(image.fGet(*gImageManager))),
      speed(speed) {}

void CObject::fUpdate() {
    const double x = position->fGetX();
    if (x < kLeftLimit || x > kRightLimit) alive = false;
    position->fSetX(x + speed);
}

void CObject::fDraw() const { drawData->fDraw(*position); }
