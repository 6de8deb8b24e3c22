// Volume and mute keys in every scene: "-" lowers the master volume by 10, "=" raises
// it by 10, "M" mutes or unmutes. Each change applies at once, is saved to the
// settings, and shows a small note for a second. No rule reads these keys.
#pragma once

#include "GameMain.h"
#include "shell/ShellKeys.h"

class CVolumeDriver : public CSceneDriver {
public:
    static constexpr int kStep = 10;
    static constexpr int kNoteFrames = 60;

    CVolumeDriver();

    int fSteps() override;  // never holds the scene
    void fDrawOver() override;

private:
    CShellKeyEdge lower;
    CShellKeyEdge raise;
    CShellKeyEdge mute;
    int noteFrames = 0;
};
