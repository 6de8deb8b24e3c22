/*
 * Builds a scrolling picture by either kind of image name and draws it at its current point; both
 * constructors look the picture up through gImageManager, which must exist first.
 */
#include "objects/CObject.h"

#include "GameMain.h"
#include "util/CImageManager.h"

CObject::CObject(const std::string& imageName, PointD position, double speed)
    : position(std::move(position)),
      drawData(CDrawData::fCreateDrawData(gImageManager->fGetImage(imageName))),
      speed(speed) {}

CObject::CObject(const CImageRef& image, PointD position, double speed)
    : position(std::move(position)),
      drawData(CDrawData::fCreateDrawData(image.fGet(*gImageManager))),
      speed(speed) {}

void CObject::fDraw() const { drawData->fDraw(*position); }
