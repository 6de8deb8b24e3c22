/*
 * Sets up a traffic car's sprite and starting point and draws it; the inline update in the header
 * then moves that point.
 */
#include "objects/COtherCar.h"

#include "GameMain.h"
#include "util/CImageManager.h"
#include "util/Define.h"

// Wraps the name in a temporary reference that lasts until the other constructor has finished.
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
    // Checked before the row is looked up, because fLaneRowY would quietly put a bad lane at the
    // top.
    MORVANE_ASSERT(fIsLaneValid(lane));
    drawData = CDrawData::fCreateDrawData(image.fGet(*gImageManager));
    position = fNewPoint(kStartX, fLaneRowY(lane));
}

void COtherCar::fDraw() const { drawData->fDraw(*position); }

void COtherCar::fSetScrollSpeed(double speed) { scrollSpeed = speed; }
