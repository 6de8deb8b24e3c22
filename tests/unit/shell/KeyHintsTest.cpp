// The hints that name the player's keys: the stage's key help line under bindings and
// devices, and the stage drawing the shell's line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lang/Text.h"
#include "platform/fake/FakePlatform.h"
#include "shell/KeyHints.h"
#include "util/CKeyManager.h"

namespace {

using K = ENUM_GAME_KEY;
// Checks the text that tells the player which keys to press, first as a function of bindings,
// device and language, then as the line in force after each change of stored state. The table test
// hands bindings and device to fKeyHelpLine and sets just the language globally. The second test
// stores all three and reads fCurrentKeyHelp in between. That state outlives a test, so both put
// Japanese back at the end, and the second also restores the default bindings and resets the fake
// platform.
constexpr int kZ = 0x2C, kReturn = 0x1C, kShift = 0x2A, kW = 0x11, kS = 0x1F, kUp = 0xC8,
              kDown = 0xD0;

// Returns a reference into the caller's table, so a case can change one field of one binding and
// leave the rest at their defaults.
SKeyBinding& fBinding(TKeyBindings& b, K key) { return b[static_cast<size_t>(key)]; }

TEST(KeyHints, TheKeyHelpLineNamesTheBoundKeys) {
    struct SCase {
        const char* name;
        std::function<void(TKeyBindings&)> bind;
        EInputDevice device;
        ELanguage language;
        std::string line;
    };
    const SCase cases[] = {
        // The game's own line, to the byte, under the default bindings.
        {"defaults", [](TKeyBindings&) {}, EInputDevice::Keyboard, ELanguage::JA,
         "Z:サイレン X:黄色くなる 上下:車線変更"},
        {"defaults, English", [](TKeyBindings&) {}, EInputDevice::Keyboard, ELanguage::EN,
         "Z:Siren X:Turn yellow Up/Down:Change lane"},
        {"the pad used last", [](TKeyBindings&) {}, EInputDevice::Pad, ELanguage::JA,
         "A:サイレン B:黄色くなる 十字上下:車線変更"},
        {"the pad, English", [](TKeyBindings&) {}, EInputDevice::Pad, ELanguage::EN,
         "A:Siren B:Turn yellow D-pad Up/Down:Change lane"},
        {"letters only for the lanes",
         [](TKeyBindings& b) {
             // Replaces the whole list, so no arrow is left to name and the line has to fall back
             // to W/S.
             fBinding(b, K::UP).scanCodes = {kW};
             fBinding(b, K::DOWN).scanCodes = {kS};
         },
         EInputDevice::Keyboard, ELanguage::JA, "Z:サイレン X:黄色くなる W/S:車線変更"},
        {"letters and the arrows: the arrows are named",
         [](TKeyBindings& b) {
             fBinding(b, K::UP).scanCodes = {kW, kUp};
             fBinding(b, K::DOWN).scanCodes = {kS, kDown};
         },
         EInputDevice::Keyboard, ELanguage::JA, "Z:サイレン X:黄色くなる 上下:車線変更"},
        {"siren and livery elsewhere, the first key named",
         [](TKeyBindings& b) {
             // Return comes first in the list, so it is the key named although Z is still bound.
             fBinding(b, K::KEY_Z).scanCodes = {kReturn, kZ};
             fBinding(b, K::KEY_X).scanCodes = {kShift};
         },
         EInputDevice::Keyboard, ELanguage::EN,
         "Return:Siren Left Shift:Turn yellow Up/Down:Change lane"},
        {"no key at all", [](TKeyBindings& b) { fBinding(b, K::KEY_X).scanCodes = {}; },
         EInputDevice::Keyboard, ELanguage::JA, "Z:サイレン -:黄色くなる 上下:車線変更"},
        {"pad buttons rebound",
         [](TKeyBindings& b) {
             fBinding(b, K::KEY_Z).padMask = 0x200;
             fBinding(b, K::KEY_X).padMask = static_cast<int32_t>(0x80000000u);
             // UP moves to 0x80 while DOWN keeps its default, so the two no longer read as one
             // D-pad pair and each half is named by itself.
             fBinding(b, K::UP).padMask = 0x80;
         },
         EInputDevice::Pad, ELanguage::JA, "RB:サイレン -:黄色くなる Y/十字下:車線変更"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        fSetLanguage(c.language);
        TKeyBindings bindings = fDefaultKeyBindings();
        c.bind(bindings);
        EXPECT_EQ(fKeyHelpLine(bindings, c.device), c.line);
    }
    fSetLanguage(ELanguage::JA);
}

// The line in force follows a change of bindings, device or language at once.
TEST(KeyHints, TheLineInForceFollowsEachChange) {
    fake::reset();
    fSetLanguage(ELanguage::JA);
    fSetKeyBindings(fDefaultKeyBindings());
    fSetLastInputDevice(EInputDevice::Keyboard);
    EXPECT_EQ(fCurrentKeyHelp(), "Z:サイレン X:黄色くなる 上下:車線変更");
    TKeyBindings b = fDefaultKeyBindings();
    fBinding(b, K::KEY_Z).scanCodes = {kReturn};
    fSetKeyBindings(b);
    EXPECT_EQ(fCurrentKeyHelp(), "Return:サイレン X:黄色くなる 上下:車線変更");
    // A pad button pushed makes the pad the device named; a key pushed, the keyboard.
    fWatchInputDevices();
    // The poll just before ran with nothing held, so 0x10 counts as newly pushed at the next one.
    fake::setPad(0x10);
    fWatchInputDevices();
    EXPECT_EQ(fLastInputDevice(), EInputDevice::Pad);
    EXPECT_EQ(fCurrentKeyHelp(), "A:サイレン B:黄色くなる 十字上下:車線変更");
    fake::setKey(kW, true);  // the button still held: only the new key counts
    fWatchInputDevices();
    EXPECT_EQ(fLastInputDevice(), EInputDevice::Keyboard);
    // Nothing changes before this poll: the pad button and W are both still held.
    fWatchInputDevices();
    EXPECT_EQ(fLastInputDevice(), EInputDevice::Keyboard) << "held keys decide nothing";
    // Return is still bound from the step above, so the words change and the key named does not.
    fSetLanguage(ELanguage::EN);
    EXPECT_EQ(fCurrentKeyHelp(), "Return:Siren X:Turn yellow Up/Down:Change lane");
    fSetLanguage(ELanguage::JA);
    fSetKeyBindings(fDefaultKeyBindings());
    fake::reset();
}

}  // namespace
