#include "GameMain.h"

#include <cstdio>
#include <exception>
#include <string>

#include "integrity/DataCheck.h"
#include "integrity/StartUp.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "scenes/CStartMenu.h"
#include "util/CFpsTimer.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"
#include "util/Encoding.h"

std::shared_ptr<CScene> gCurrentScene;
std::shared_ptr<CKeyManagerBase> gKeyManager;
std::shared_ptr<CRandom> gRandom;
std::shared_ptr<CImageManager> gImageManager;
std::shared_ptr<CSoundManager> gSoundManager;

int gFontSmall = -1;
int gFontHud = -1;
int gFontLarge = -1;
int gFontMenu = -1;
int gFontResult = -1;

namespace {

bool quitRequested = false;
std::vector<std::shared_ptr<CSceneDriver>> sceneDrivers;
std::function<void(const std::string&)> fatalErrorListener;

void fTellFatalError(const std::string& text) {
    if (fatalErrorListener) fatalErrorListener(text);
}

int fSceneSteps() {
    if (sceneDrivers.empty()) return 1;
    // Every driver is asked each frame, so each sees every frame go by.
    int steps = 1;
    bool held = false;
    for (const auto& driver : sceneDrivers) {
        const int n = driver->fSteps();
        held = held || n <= 0;
        if (n > steps) steps = n;
    }
    return held ? 0 : steps;
}

// The one handler's report: a new log file, and the same text on standard error.
void fReportError(const std::string& what) {
    const std::string text = "exception:" + what;
    fDebugPrint(EDebugPrintType::LOG_FILE, text);
    std::fprintf(stderr, "%s\n", text.c_str());
    fTellFatalError(text);
}

// The platform did not start: its reason logged and told as an error in play is.
void fReportStartFailure() {
    const std::string reason = PlatformLastError();
    const std::string text =
        "the game window could not be opened" + (reason.empty() ? "" : ": " + reason);
    fDebugPrint(EDebugPrintType::LOG_FILE, text);
    std::fprintf(stderr, "morvane: %s\n", text.c_str());
    fTellFatalError(text);
}

int fCreateFont(int size, int fontType) {
    return CreateFontToHandle(nullptr, size, 0, fontType, -1, -1, 0, -1, -1);
}

}  // namespace

int fMain() {
    // The pictures decode on a worker while the window opens.
    CImageManager::fPrefetch();
    SetWindowIconID(100);
    SetMainWindowText(fToMultiByteZ("Morvane ver1.1").data());
    SetGraphMode(640, 480, 32, 60);
    ChangeWindowMode(1);
    if (PlatformInit() == -1) {
        fReportStartFailure();
        return 1;
    }
    SetTransColor(255, 0, 255);
    SetDrawMode(1);
    const bool ok = fRun();
    // Scenes go before the platform: an unfinished game removes its temporary record.
    fResetGlobals();
    PlatformEnd();
    return ok ? 0 : 1;
}

bool fRun() {
    SetDrawScreen(kScreenBack);
    SetFontSize(10);
    SetWaitVSyncFlag(0);
    try {
        fInitGlobals();
        fMainLoop();
        return true;
    } catch (const std::exception& e) {
        fReportError(e.what());
        return false;
    } catch (...) {
        fReportError("unknown error");
        return false;
    }
}

void fInitGlobals() {
    gFontSmall = fCreateFont(16, kFontTypeAntialiasing);
    gFontHud = fCreateFont(24, kFontTypeAntialiasing);
    gFontLarge = fCreateFont(64, kFontTypeAntialiasingEdge);
    gFontMenu = fCreateFont(16, kFontTypeAntialiasing);
    gFontResult = fCreateFont(48, kFontTypeAntialiasing);
    fPrepareStartUp();
    gImageManager = std::make_shared<CImageManager>();
    gSoundManager = std::make_shared<CSoundManager>();
    // Every named image and sound must have loaded before any play.
    fCheckNamedData(*gImageManager, *gSoundManager);
    gRandom = std::make_shared<CRandom>();
    gCurrentScene = std::make_shared<CStartMenu>();
    gKeyManager = std::make_shared<CKeyManager>();
}

void fStepScene() {
    // Each step reads the current scene anew and holds it for the call, since a scene
    // may store its successor (and so drop itself) from fProcessInput.
    const int steps = fSceneSteps();
    for (int step = 0; step < steps; ++step) {
        const std::shared_ptr<CScene> first = gCurrentScene;
        std::shared_ptr<CScene> scene = first;
        scene->fProcessInput();
        scene = gCurrentScene;
        scene->fUpdate();
        if (gCurrentScene != first) break;  // a new scene starts at the next frame
    }
}

void fDrawFrame() {
    ClsDrawScreen();
    const std::shared_ptr<CScene> scene = gCurrentScene;
    scene->fDraw();
    for (const auto& driver : sceneDrivers) driver->fDrawOver();
}

void fMainLoop() {
    CFpsTimer timer(false, true, gFontSmall);
    quitRequested = false;
    while (!quitRequested && ProcessMessage() == 0) {
        fStepScene();
        if (!timer.fIsSkipFrame()) fDrawFrame();
        ScreenFlip();
        timer.fWaitNextFrame();
    }
}

void fRequestQuit() { quitRequested = true; }

void fSetSceneDrivers(std::vector<std::shared_ptr<CSceneDriver>> drivers) {
    sceneDrivers = std::move(drivers);
}

void fSetFatalErrorListener(std::function<void(const std::string&)> listener) {
    fatalErrorListener = std::move(listener);
}

void fResetGlobals() {
    gCurrentScene.reset();
    gKeyManager.reset();
    gRandom.reset();
    gSoundManager.reset();
    gImageManager.reset();
    gFontSmall = gFontHud = gFontLarge = gFontMenu = gFontResult = -1;
}
