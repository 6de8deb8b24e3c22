// The shell's layers around play: pause, leaving a replay, volume and mute keys.
#pragma once

#include <memory>
#include <vector>

#include "GameMain.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakePlayDrivers();
