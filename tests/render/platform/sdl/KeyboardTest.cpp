// The keyboard in a real X window (run under Xvfb): keys pressed with xdotool must reach
// CheckHitKey under their classic PC scan codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "platform/WideChar.h"
#include "support/BoundedRun.h"

namespace {

constexpr const char* kTitle = "morvane keyboard check";

bool xdotool(const std::string& args) { return fRunBounded("xdotool " + args, 10).status == 0; }

// Runs the message loop until the key reads `down`, for at most a second.
bool waitForKey(int code, bool down) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        ProcessMessage();
        if ((CheckHitKey(code) != 0) == down) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class KeyboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tests/support/with-xvfb.sh";
        SetMainWindowText(kTitle);
        ASSERT_EQ(PlatformInit(), 0);
        for (int i = 0; i < 20; ++i) {
            ProcessMessage();
            ScreenFlip();
        }
        ASSERT_TRUE(fWaitFor(
            "the test's window to show and take the focus",
            std::string("xdotool search --sync --name '") + kTitle + "' windowfocus --sync"));
    }
    static void TearDownTestSuite() { PlatformEnd(); }
};

TEST_F(KeyboardTest, KeysReachTheirScanCodes) {
    struct Case {
        const char* key;  // X key name
        int code;
    };
    // clang-format off
    const Case cases[] = {
        // The game's keys.
        {"j", 0x24}, {"i", 0x17}, {"l", 0x26}, {"k", 0x25}, {"Left", 0xCB}, {"Up", 0xC8},
        {"Right", 0xCD}, {"Down", 0xD0}, {"z", 0x2C}, {"x", 0x2D}, {"c", 0x2E}, {"a", 0x1E},
        {"s", 0x1F}, {"d", 0x20}, {"space", 0x39}, {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D},
        {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43},
        {"F10", 0x44}, {"F11", 0x57}, {"F12", 0x58}, {"Escape", 0x01},
        // The rest of the letters and the digits.
        {"q", 0x10}, {"w", 0x11}, {"e", 0x12}, {"r", 0x13}, {"t", 0x14}, {"y", 0x15},
        {"u", 0x16}, {"o", 0x18}, {"p", 0x19}, {"f", 0x21}, {"g", 0x22}, {"h", 0x23},
        {"v", 0x2F}, {"b", 0x30}, {"n", 0x31}, {"m", 0x32}, {"1", 0x02}, {"5", 0x06},
        {"9", 0x0A}, {"0", 0x0B}, {"Return", 0x1C}, {"Shift_L", 0x2A}, {"Control_L", 0x1D},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(xdotool(std::string("keydown ") + c.key));
        EXPECT_TRUE(waitForKey(c.code, true));
        // Only this key's code reads down.
        for (const Case& other : cases) {
            if (other.code != c.code) {
                EXPECT_EQ(CheckHitKey(other.code), 0) << other.key;
            }
        }
        // The one-call reading answers as the key-by-key one, for every code.
        char all[kKeyCodeCount];
        std::memset(all, 7, sizeof all);
        EXPECT_EQ(GetHitKeyStateAll(all), 0);
        for (int code = 0; code < kKeyCodeCount; ++code)
            EXPECT_EQ(all[code], CheckHitKey(code) != 0 ? 1 : 0) << "code " << code;
        ASSERT_TRUE(xdotool(std::string("keyup ") + c.key));
        EXPECT_TRUE(waitForKey(c.code, false));
    }
    EXPECT_EQ(CheckHitKey(-1), 0);
    EXPECT_EQ(CheckHitKey(0x100), 0);
}

TEST_F(KeyboardTest, StateIsAsOfTheLastMessageCheck) {
    ASSERT_TRUE(xdotool("keydown z"));
    ASSERT_TRUE(waitForKey(0x2C, true));
    ASSERT_TRUE(xdotool("keyup z"));
    // Released meanwhile, but no message check yet: the key still reads as held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(CheckHitKey(0x2C), 0);
    EXPECT_TRUE(waitForKey(0x2C, false));
}

}  // namespace
