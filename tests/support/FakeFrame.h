// One frame of the main loop on the recording platform, for tests that drive whole
// games frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "GameMain.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"

// One frame as fMainLoop runs it (with the drivers set by fSetSceneDrivers), with
// exactly these scan codes held.
inline void fRunFakeFrame(const std::vector<int>& held) {
    fake::releaseAllKeys();
    for (int code : held) fake::setKey(code, true);
    ASSERT_EQ(ProcessMessage(), 0);
    fStepScene();
    fDrawFrame();
    ScreenFlip();
}
