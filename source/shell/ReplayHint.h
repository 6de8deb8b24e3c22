// The replay's keys told on screen: two small lines under the replay marker for the first
// seconds of a replay and while it is paused (speed, pause and single frames, seeking,
// leaving). None of these keys is read by the replay, so it plays the same.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"

class CReplayControls;

// controls tells whether the replay is paused (none: only its first seconds show it).
std::shared_ptr<CSceneDriver> fMakeReplayHintDriver(
    std::shared_ptr<const CReplayControls> controls);
// The hint's lines in the language in force; the way out named for the device used last.
std::vector<std::string> fReplayHintLines();
