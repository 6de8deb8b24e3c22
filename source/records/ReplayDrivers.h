// The replay controls around a replay: speed, pause, single steps, seeking.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakeReplayDrivers();

// Makes the game open straight into the replay of a library entry (morvane --replay
// ENTRY) instead of the title menu. False, with a message on stderr, when it cannot.
bool fRequestStartupReplay(const std::string& entry);
