// Alt+Enter in a real X window on a bare X server (Xvfb, no window manager): the
// screen must show the whole frame, scaled as any window of that size, and back again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlTestHooks.h"
#include "support/BoundedRun.h"

namespace {

constexpr const char* kTitle = "morvane fullscreen check";
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                   kBlack = 0;

bool run(const std::string& command) { return fRunBounded(command, 20).status == 0; }

// The whole X screen, as pixels 0xRRGGBB.
struct Screen {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Screen grabScreen() {
    Screen s;
    const std::string file = "/tmp/morvane-fullscreen-" + std::to_string(::getpid()) + ".ppm";
    if (!run("import -window root -depth 8 ppm:" + file)) return s;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return s;
    int maxval = 0;
    if (std::fscanf(f, "P6 %d %d %d", &s.w, &s.h, &maxval) == 3 && maxval == 255) {
        std::fgetc(f);
        std::vector<unsigned char> rgb(static_cast<size_t>(s.w) * s.h * 3);
        if (std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size()) {
            s.px.resize(static_cast<size_t>(s.w) * s.h);
            for (size_t i = 0; i < s.px.size(); ++i) {
                s.px[i] =
                    (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
            }
        }
    }
    std::fclose(f);
    std::remove(file.c_str());
    return s;
}

// Frames of the game's picture (four quarters) for a while, as the loop runs them.
void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
        ProcessMessage();
        ClsDrawScreen();
        DrawBox(0, 0, 320, 240, kRed, 1);
        DrawBox(320, 0, 640, 240, kGreen, 1);
        DrawBox(0, 240, 320, 480, kBlue, 1);
        DrawBox(320, 240, 640, 480, kYellow, 1);
        ScreenFlip();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

// The four quarters of a 640x480 picture shown at 1x with its top left at (x, y).
void expectPictureAt(const Screen& s, int x, int y) {
    ASSERT_FALSE(s.px.empty()) << "no screenshot";
    EXPECT_EQ(s.at(x + 160, y + 120), kRed);
    EXPECT_EQ(s.at(x + 480, y + 120), kGreen);
    EXPECT_EQ(s.at(x + 160, y + 360), kBlue);
    EXPECT_EQ(s.at(x + 480, y + 360), kYellow);
    EXPECT_EQ(s.at(x + 639, y + 479), kYellow) << "the far corner is shown";
}

TEST(FullscreenTest, AltEnterWithoutWindowManagerShowsTheWholePicture) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tests/support/with-xvfb.sh";
    SetMainWindowText(kTitle);
    SetGraphMode(640, 480, 32, 60);
    ChangeWindowMode(1);
    ASSERT_EQ(PlatformInit(), 0);
    SetDrawScreen(kScreenBack);
    runFrames(10);
    ASSERT_TRUE(
        fWaitFor("the test's window to show and take the focus",
                 std::string("xdotool search --sync --name '") + kTitle + "' windowfocus --sync"));
    const Screen windowed = grabScreen();
    ASSERT_GE(windowed.w, 1000) << "the screen is expected to be 1024x768";
    const int wx = (windowed.w - 640) / 2;
    const int wy = (windowed.h - 480) / 2;
    expectPictureAt(windowed, wx, wy);

    // Full screen: the frame at 1x (the largest whole multiple), centred, black bars.
    ASSERT_TRUE(run("xdotool key alt+Return"));
    runFrames(40);
    EXPECT_TRUE(fWindowFullscreen());
    const Screen full = grabScreen();
    expectPictureAt(full, (full.w - 640) / 2, (full.h - 480) / 2);
    EXPECT_EQ(full.at(5, 5), kBlack);
    EXPECT_EQ(full.at(full.w - 5, full.h - 5), kBlack);

    // And back: the window as it was.
    ASSERT_TRUE(run("xdotool key alt+Return"));
    runFrames(40);
    EXPECT_FALSE(fWindowFullscreen());
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(fReadWindow(px, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    expectPictureAt(grabScreen(), wx, wy);
    PlatformEnd();
}

}  // namespace
