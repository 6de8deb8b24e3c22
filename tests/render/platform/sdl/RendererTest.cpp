// The renderer choice in a real X window (Xvfb, whose only GL is a software rasteriser):
// "auto" takes SDL's software renderer, "accelerated" the GL one, and both draw the
// same picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "platform/sdl/SdlTestHooks.h"

namespace {

struct Opened {
    std::string renderer;
    std::string reason;
    std::vector<uint32_t> picture;
};

// Opens the platform with a renderer option, draws a little of everything, reads it back.
Opened openWith(ERendererChoice choice) {
    SPlatformOptions options;
    options.renderer = choice;
    PlatformSetOptions(options);
    SetGraphMode(640, 480, 32, 60);
    Opened o;
    if (PlatformInit() != 0) return o;
    o.renderer = fRendererName();
    o.reason = fRendererChoice();
    SetDrawScreen(kScreenBack);
    SetDrawMode(0);
    for (int frame = 0; frame < 2; ++frame) {
        ClsDrawScreen();
        DrawBox(0, 0, 320, 240, GetColor(255, 0, 0), 1);
        DrawBox(320, 240, 640, 480, GetColor(0, 0, 255), 1);
        SetDrawBlendMode(1, 128);
        DrawBox(100, 100, 540, 380, GetColor(255, 255, 255), 1);
        SetDrawBlendMode(0, 0);
        DrawBox(10, 300, 200, 310, GetColor(0, 255, 0), 0);
        if (frame == 0) ScreenFlip();
    }
    if (!fReadBackBuffer(o.picture)) o.reason += std::string("; read-back: ") + PlatformLastError();
    PlatformEnd();
    return o;
}

TEST(RendererTest, AutoTakesSoftwareWhereGlIsASoftwareRasteriser) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tests/support/with-xvfb.sh";
    ::unsetenv("SDL_RENDER_DRIVER");
    // This machine has no GPU device node: auto decides without touching GL.
    fSetRendererProbeWithoutDevice(false);
    const Opened plain = openWith(ERendererChoice::Auto);
    EXPECT_EQ(plain.renderer, "software");
    // Probing GL anyway finds Xvfb's software rasteriser and still takes software.
    fSetRendererProbeWithoutDevice(true);
    const Opened probed = openWith(ERendererChoice::Auto);
    fSetRendererProbeWithoutDevice(false);
    EXPECT_EQ(probed.renderer, "software");
    EXPECT_NE(probed.reason.find("software GL"), std::string::npos) << probed.reason;
    // SDL_RENDER_DRIVER=software wins over "accelerated".
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    EXPECT_EQ(openWith(ERendererChoice::Accelerated).renderer, "software");
    ::unsetenv("SDL_RENDER_DRIVER");
    EXPECT_EQ(openWith(ERendererChoice::Software).renderer, "software");
}

// The accelerated path stays in use somewhere: forced, on the software rasteriser.
TEST(RendererTest, ForcedAcceleratedDrawsWhatSoftwareDraws) {
    ::unsetenv("SDL_RENDER_DRIVER");
    const Opened software = openWith(ERendererChoice::Software);
    const Opened accelerated = openWith(ERendererChoice::Accelerated);
    ASSERT_EQ(software.renderer, "software");
    ASSERT_NE(accelerated.renderer, "software") << accelerated.reason;
    ASSERT_EQ(accelerated.picture.size(), software.picture.size()) << accelerated.reason;
    ASSERT_FALSE(software.picture.empty());
    // Same colours everywhere, to a rounding step of the blend.
    int off = 0;
    for (size_t i = 0; i < software.picture.size(); ++i) {
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((software.picture[i] >> shift) & 0xFF);
            const int b = static_cast<int>((accelerated.picture[i] >> shift) & 0xFF);
            off += std::abs(a - b) > 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(software.picture[static_cast<size_t>(50) * 640 + 50], 0xFF0000u);
    PlatformSetOptions(SPlatformOptions{});
}

}  // namespace
