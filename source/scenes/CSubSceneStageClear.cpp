/*
 * Shows a stage's figures in a window whose texts are fixed at construction, counts its own
 * updates as a delay, and then hands a push of Z back to the stage, which moves the game on.
 */
#include "scenes/CSubSceneStageClear.h"

#include <string>

#include "gui/GuiHelper.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"

CSubSceneStageClear::CSubSceneStageClear(CStage& stage) : stage(stage) {
    shownFrames = 0;
    CSetupWindowInfo info;
    const unsigned int white = GetColor(255, 255, 255);
    info.fSetupUniform(fNewPoint(80.0, 100.0), gFontResult, white, white, 25, 20);
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window1_bg.png"), 20, 20, 20, 20, 200,
                        true);
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window1_waku.png"), 20, 20, 20, 20, 255,
                        true);
    info.fAddLabel("title", fTr("【ステージクリア】"));
    info.fAddLabel("kill", fTr("倒した数:") + std::to_string(stage.fGetKillCount()));
    info.fAddLabel("miss", fTr("逃した数:") + std::to_string(stage.fGetMissCount()));
    info.fAddLabel("combo", fTr("最大コンボ数:") + std::to_string(stage.fGetMaxCombo()));
    mainWindow = fCreateWindow(info);
}

void CSubSceneStageClear::fUpdate() { shownFrames += 1; }

void CSubSceneStageClear::fProcessInput() {
    // With kPauseFrames at 30, the test still returns at a count of 29 and lets Z through once the
    // 30th fUpdate has run. The count comes only from fUpdate, so the pause lasts as long as the
    // stage keeps calling it.
    if (shownFrames < kPauseFrames) return;  // Z is not even asked during the pause
    // fNextStage drops this window: nothing may follow it here.
    if (gKeyManager->fIsPushed(ENUM_GAME_KEY::KEY_Z, true)) stage.fNextStage();
}

void CSubSceneStageClear::fDraw() { mainWindow->fDraw(); }
