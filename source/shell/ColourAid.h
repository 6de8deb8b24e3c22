// The colour aid in play: with the setting on, the player's vehicle in its yellow livery
// wears the taxis' roof sign (help/LiveryCue.h). Drawn over the stage's picture only
// while the play field is open to view (not under a stage's result window); a replay
// plays the same with it or without.
#pragma once

#include <memory>

#include "GameMain.h"

std::shared_ptr<CSceneDriver> fMakeColourAidDriver();
