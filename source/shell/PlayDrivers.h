// The shell's layers around play: the colour aid, leaving a replay, pause, the options
// and how to play, volume and mute keys.
#pragma once

#include <memory>
#include <vector>

#include "GameMain.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakePlayDrivers();
