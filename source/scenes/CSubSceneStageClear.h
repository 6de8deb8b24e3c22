// The result window of a stage: the stage's cleared and missed cars and longest combo,
// confirmed with Z after a short pause. The stage holds it and drives it in place of
// its own operations.
#pragma once

#include <cstdint>

#include "GameMain.h"
#include "gui/Window.h"

class CStage;

class CSubSceneStageClear : public CScene {
public:
    // Frames the window stands before Z is asked at all.
    static constexpr int32_t kPauseFrames = 30;

    // Reads the stage's numbers now; they are not refreshed later.
    explicit CSubSceneStageClear(CStage& stage);

    void fUpdate() override;
    // Relies on the stage having taken the frame's key snapshot.
    void fProcessInput() override;
    void fDraw() override;

    // Read-only views for tests.
    const CMainWindow& fGetWindow() const { return *mainWindow; }
    int32_t fGetShownFrames() const { return shownFrames; }

private:
    MainWindowPtr mainWindow;
    int32_t shownFrames = 0;
    CStage& stage;  // the enclosing stage, which owns this window
};
