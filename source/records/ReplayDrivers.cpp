#include "records/ReplayDrivers.h"

std::vector<std::shared_ptr<CSceneDriver>> fMakeReplayDrivers() { return {}; }

bool fRequestStartupReplay(const std::string& /*entry*/) { return false; }
