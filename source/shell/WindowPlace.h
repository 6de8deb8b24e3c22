// Keeps the window's size and place in the settings once the player moved or resized it,
// so that the next start opens it there. Where it opened is not saved again: a file the
// player has not changed stays as it is.
#pragma once

#include "GameMain.h"
#include "platform/PlatformShell.h"

class CWindowPlaceDriver : public CSceneDriver {
public:
    int fSteps() override;
    void fDrawOver() override {}
    // At the end of the run: a change still settling is saved too.
    void fSaveIfChanged();

private:
    bool started = false;
    int stillFrames = 0;       // frames the place has stayed as it is now
    SWindowPlacement settled;  // where it opened, or was last saved
    SWindowPlacement last;
};
