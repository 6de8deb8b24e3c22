#include "help/LiveryCue.h"

#include "GameMain.h"
#include "platform/Platform.h"
#include "util/CImageManager.h"
#include "util/Define.h"

namespace {

// Where the vehicle's roof is bare: the cue's top-left, from the picture's.
constexpr double kOffset = 10.0;

int fCueImage() {
    if (!gImageManager) return -1;
    try {
        return gImageManager->fGetImage("aid_yellow.png");
    } catch (const CError&) {
        return -1;  // an aid never ends the game: without its picture it is not drawn
    }
}

}  // namespace

void fDrawLiveryCue(double x, double y, double scale) {
    const int image = fCueImage();
    if (image < 0) return;
    int w = 0, h = 0;
    GetGraphSize(image, &w, &h);
    const int left = static_cast<int>(x + kOffset * scale);
    const int top = static_cast<int>(y + kOffset * scale);
    if (scale == 1.0) {
        DrawGraph(left, top, image, 1);
    } else {
        DrawExtendGraph(left, top, left + static_cast<int>(w * scale),
                        top + static_cast<int>(h * scale), image, 1);
    }
}

void fDrawLiveryCueOn(const CMedrover& vehicle) {
    if (vehicle.color != EColor::YELLOW || !vehicle.position) return;
    fDrawLiveryCue(vehicle.position->fGetX(), vehicle.position->fGetY());
}
