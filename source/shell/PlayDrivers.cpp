#include "shell/PlayDrivers.h"

#include "shell/PauseDriver.h"
#include "shell/ReplayExitDriver.h"
#include "shell/VolumeKeys.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakePlayDrivers() {
    // Drawn in this order: the pause window over the replay notice, the volume note on top.
    return {std::make_shared<CReplayExitDriver>(), std::make_shared<CPauseDriver>(),
            std::make_shared<CVolumeDriver>()};
}
