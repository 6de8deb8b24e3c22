#include "Headless.h"

#include <memory>

#include "GameMain.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "records/ReplayRun.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"

void fInitHeadlessServices() {
    fake::reset();
    fake::setRecording(false);
    gFontSmall = CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing);
    gFontHud = CreateFontToHandle(nullptr, 24, 0, kFontTypeAntialiasing);
    gFontLarge = CreateFontToHandle(nullptr, 64, 0, kFontTypeAntialiasingEdge);
    gFontMenu = CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing);
    gFontResult = CreateFontToHandle(nullptr, 48, 0, kFontTypeAntialiasing);
    gImageManager = std::make_shared<CImageManager>();
    // Headless runs play no sound; the silent manager is the one replays use anyway, so
    // the sounds are looked at once, not once for each manager.
    gSoundManager = fSilentSound();
    gRandom = std::make_shared<CRandom>();
    gKeyManager = std::make_shared<CKeyManager>();
}
