#include "shell/PlayDrivers.h"

#include "shell/ColourAid.h"
#include "shell/PauseDriver.h"
#include "shell/ReplayExitDriver.h"
#include "shell/VolumeKeys.h"
#include "shell/options/ShellScreens.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakePlayDrivers() {
    // Drawn in this order: the colour aid on the vehicle, the pause window over the replay
    // notice, the options or how to play over the pause, the volume note on top.
    return {fMakeColourAidDriver(), std::make_shared<CReplayExitDriver>(),
            std::make_shared<CPauseDriver>(), fMakeShellScreensDriver(),
            std::make_shared<CVolumeDriver>()};
}
