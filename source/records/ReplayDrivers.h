// The replay controls around a replay: speed, pause, single steps, seeking.
#pragma once

#include <memory>
#include <vector>

#include "GameMain.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakeReplayDrivers();
