#include "shell/PlayDrivers.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakePlayDrivers() { return {}; }
