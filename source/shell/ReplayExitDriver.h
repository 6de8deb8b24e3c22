// Leaving a replay: Escape or the pad's Start or Back returns at any moment to where the
// replay was started (the records screen, else the title); a replay whose key data run
// out before the game is over ends by itself after a short notice over its held picture.
#pragma once

#include "GameMain.h"
#include "shell/ShellKeys.h"

class CReplayExitDriver : public CSceneDriver {
public:
    static constexpr int kNoticeFrames = 120;

    CReplayExitDriver();

    int fSteps() override;
    void fDrawOver() override;

private:
    void fLeave();

    CShellKeyEdge leaveKey;
    bool fromRecords = false;  // the scene before the replay was the records screen
    int noticeFrames = 0;      // left of the "data are over" notice; 0 while none is shown
};
