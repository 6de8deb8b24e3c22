// The notices of the last few seconds (integrity/Notice.h), drawn along the bottom of the
// screen over every other layer; never holds or speeds up the scene.
#pragma once

#include <memory>

#include "GameMain.h"

std::shared_ptr<CSceneDriver> fMakeNoticeDriver();
