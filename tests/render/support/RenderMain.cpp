// The render tests' entry: exact pixels need the offscreen video driver and the
// software renderer; the platform is started once for every test of the process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"

namespace {

class CPlatformEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        SetGraphMode(640, 480, 32, 60);
        ChangeWindowMode(1);
        ASSERT_NE(PlatformInit(), -1) << "no video device (SDL_VIDEODRIVER=offscreen?)";
        SetTransColor(255, 0, 255);
        SetDrawMode(1);
        SetDrawScreen(kScreenBack);
    }
    void TearDown() override { PlatformEnd(); }
};

}  // namespace

int main(int argc, char** argv) {
    // Kept if the caller chose otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CPlatformEnvironment);
    return RUN_ALL_TESTS();
}
