#include "Headless.h"

#include <memory>

#include "GameMain.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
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
    gSoundManager = std::make_shared<CSoundManager>();
    gRandom = std::make_shared<CRandom>();
    gKeyManager = std::make_shared<CKeyManager>();
}
