// The shared services, the scene interface and the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKeyManagerBase;
class CRandom;
class CImageManager;
class CSoundManager;

// A scene owns game state and is driven once a frame: fProcessInput (takes the key
// snapshot first, may store the next scene), fUpdate, then fDraw unless skipped.
class CScene {
public:
    virtual ~CScene() = default;
    virtual void fUpdate() = 0;
    virtual void fProcessInput() = 0;
    virtual void fDraw() = 0;
};

// A layer around the scenes (pause, replay controls), asked once a frame after the
// messages. Nothing in the scenes knows of it, and a replay never depends on one.
class CSceneDriver {
public:
    virtual ~CSceneDriver() = default;
    // How often the current scene takes input and updates this frame: 0 holds it still
    // (it is still drawn: scene draws change nothing), 1 is normal, more runs it faster.
    virtual int fSteps() = 0;
    // Draws over the scene's picture, before the flip (not in frames the timer skips).
    virtual void fDrawOver() = 0;
};

// Shared services, created by fInitGlobals in this order after the fonts:
// gImageManager, gSoundManager, gRandom, gCurrentScene (the title menu), gKeyManager.
extern std::shared_ptr<CScene> gCurrentScene;
extern std::shared_ptr<CKeyManagerBase> gKeyManager;
extern std::shared_ptr<CRandom> gRandom;
extern std::shared_ptr<CImageManager> gImageManager;
extern std::shared_ptr<CSoundManager> gSoundManager;

extern int gFontSmall;   // 16 px, anti-aliased: the frame-rate figure
extern int gFontHud;     // 24 px, anti-aliased: the stage's head-up display
extern int gFontLarge;   // 64 px, anti-aliased with an edge: the game-over text
extern int gFontMenu;    // 16 px, anti-aliased: the title menu
extern int gFontResult;  // 48 px, anti-aliased: the stage-clear window

// The program entry's body: window set-up, fRun, shut-down. Answers the exit code:
// 0 after a normal end, 1 when the platform could not start or an error was logged.
int fMain();
// Drawing defaults, fInitGlobals and fMainLoop inside the one error handler.
// Answers false when an error was caught (and logged).
bool fRun();
void fInitGlobals();
// Runs frames until the window is closed or a quit was asked for.
void fMainLoop();
// The two halves of one frame of fMainLoop, for tests that run frames one by one: the
// current scene's steps as the drivers ask, then the back buffer cleared and the scene
// and the drivers' overlays drawn (the caller flips).
void fStepScene();
void fDrawFrame();
// Ends the loop after the current frame, as closing the window does.
void fRequestQuit();
// The drivers fMainLoop asks, in order: 0 from any holds the scene, else the largest
// answer counts; a scene change ends the frame's steps. Tests and the shell set them; none by
// default.
void fSetSceneDrivers(std::vector<std::shared_ptr<CSceneDriver>> drivers);
// Told of each fatal error after it was logged and written to standard error (the
// handler's, or the platform not starting); the shell shows it to the player.
void fSetFatalErrorListener(std::function<void(const std::string&)> listener);
// Drops every shared service (tests start each game afresh).
void fResetGlobals();
