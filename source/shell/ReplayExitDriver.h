// Leaving a replay: Escape or the pad's Start or Back returns to the title at any
// moment; a replay whose key data run out before the game is over ends by itself after
// a short notice over its held picture.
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
    CShellKeyEdge leaveKey;
    int noticeFrames = 0;  // left of the "data are over" notice; 0 while none is shown
};
