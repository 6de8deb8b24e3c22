// Shared pieces of the platform's pixel tests: a session of the real platform per test
// suite, pictures written at run time, and reading the back buffer.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlTestHooks.h"

namespace render {

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kRed = 0xFF0000;
inline constexpr uint32_t kGreen = 0x00FF00;
inline constexpr uint32_t kBlue = 0x0000FF;
inline constexpr uint32_t kMagenta = 0xFF00FF;
inline constexpr uint32_t kYellow = 0xFFFF00;

inline int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// A folder of its own for each test process, made again after removeScratch().
inline std::filesystem::path scratch() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("morvane_render_platform_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch(), ignored);
}

// Writes an RGB picture without alpha (as the game's art is) and answers its path.
inline std::string writePng(const std::string& name, int w, int h,
                            const std::function<uint32_t(int, int)>& color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = color(x, y);
            row[x * 3 + 0] = static_cast<uint8_t>(red(c));
            row[x * 3 + 1] = static_cast<uint8_t>(green(c));
            row[x * 3 + 2] = static_cast<uint8_t>(blue(c));
        }
    }
    const std::string path = (scratch() / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
}

// The back buffer at one moment.
struct Shot {
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * 640 + x]; }
    // Pixels of a rectangle that satisfy a test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

inline Shot shot() {
    Shot s;
    EXPECT_TRUE(fReadBackBuffer(s.px));
    EXPECT_EQ(s.px.size(), 640u * 480u);
    if (s.px.size() != 640u * 480u) s.px.assign(640 * 480, 0);
    return s;
}

inline void setEnv(const char* name, const char* value) {
    if (value == nullptr) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value, 1);
    }
}

// One platform session per test suite, as the game opens it.
// The sound and the controllers start in the first frame's wait.
inline void firstFrameOut() {
    ScreenFlip();
    ProcessMessage();
}

class PlatformTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SetGraphMode(640, 480, 32, 60);
        ChangeWindowMode(1);
        ASSERT_EQ(PlatformInit(), 0);
        SetTransColor(255, 0, 255);
        SetDrawScreen(kScreenBack);
        SetWaitVSyncFlag(0);
    }
    static void TearDownTestSuite() {
        PlatformEnd();
        removeScratch();
    }

protected:
    void SetUp() override {
        SetDrawMode(0);
        SetDrawBlendMode(0, 0);
        ClsDrawScreen();
    }
};

// Sessions opened with one device missing.
class WithoutDevice : public ::testing::Test {
protected:
    // Sets (or with nullptr unsets) a variable for this test only.
    void withEnv(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setEnv(name, value);
    }
    void TearDown() override {
        PlatformEnd();
        for (auto& [name, value] : saved_) setEnv(name.c_str(), value ? value->c_str() : nullptr);
        removeScratch();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace render
