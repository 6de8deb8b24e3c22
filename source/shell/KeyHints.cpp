/*
 * Builds key hints from the current bindings and the device used last. fWatchInputDevices compares
 * each frame's key and pad state with the previous one and sets lastDevice on a new push. The
 * label functions turn a binding into words for one device, and fKeyHelpLine joins them.
 * fCurrentKeyHelp keeps the finished line and rebuilds it only when something it depends on has
 * changed.
 */
#include "shell/KeyHints.h"

#include <array>

#include "lang/Text.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"

namespace {

constexpr int kFirstPad = 1;
constexpr int kUpArrow = 0xC8;
constexpr int kDownArrow = 0xD0;
constexpr int kPadDown = 0x1;
constexpr int kPadUp = 0x8;
constexpr unsigned kNoPadButton = 0x80000000u;  // the mask of a key no button serves

EInputDevice lastDevice = EInputDevice::Keyboard;
// Starts all up, so a key already down at the first call counts as a push.
std::array<char, kKeyCodeCount> keysBefore{};
int padBefore = 0;

// Pad bits and their names, the directions named through the language table.
struct SPadLabel {
    int bit;
    const char* label;
};
// The order matters: fBindingLabel names the first entry whose bit is in the mask, so a mask of
// 0x30 shows "A", not "B".
constexpr SPadLabel kPadLabels[] = {
    {0x1, "十字下"}, {0x2, "十字左"},  {0x4, "十字右"}, {0x8, "十字上"}, {0x10, "A"},
    {0x20, "B"},     {0x40, "X"},      {0x80, "Y"},     {0x100, "LB"},   {0x200, "RB"},
    {0x400, "Back"}, {0x800, "Start"}, {0x1000, "L3"},  {0x2000, "R3"},
};

bool fHas(const SKeyBinding& b, int scanCode) {
    for (const int32_t code : b.scanCodes)
        if (code == scanCode) return true;
    return false;
}

bool fHasPad(const SKeyBinding& b, int bit) {
    // With the top bit set the mask matches nothing, whatever its lower bits hold.
    return (static_cast<unsigned>(b.padMask) & kNoPadButton) == 0 && (b.padMask & bit) != 0;
}

// "上下" when the arrows serve the two keys, else the two keys' own names.
std::string fLaneLabel(const SKeyBinding& up, const SKeyBinding& down, EInputDevice device) {
    // The short form needs both directions to match; if only one does, the two names are joined
    // with a slash.
    if (device == EInputDevice::Pad) {
        if (fHasPad(up, kPadUp) && fHasPad(down, kPadDown)) return fTr("十字上下");
    } else if (fHas(up, kUpArrow) && fHas(down, kDownArrow)) {
        return fTr("上下");
    }
    return fBindingLabel(up, device) + "/" + fBindingLabel(down, device);
}

const SKeyBinding& fOf(const TKeyBindings& bindings, ENUM_GAME_KEY key) {
    return bindings[static_cast<size_t>(key)];
}

}  // namespace

EInputDevice fLastInputDevice() { return lastDevice; }
void fSetLastInputDevice(EInputDevice device) { lastDevice = device; }

void fWatchInputDevices() {
    std::array<char, kKeyCodeCount> keys{};
    GetHitKeyStateAll(keys.data());
    bool keyPushed = false;
    // Only a key that is down now and was up at the last call counts, so holding one does not keep
    // claiming the device. keysBefore may be overwritten only after this loop.
    for (size_t i = 0; i < keys.size(); ++i) keyPushed = keyPushed || (keys[i] && !keysBefore[i]);
    keysBefore = keys;
    const int pad = GetJoypadInputState(kFirstPad);
    // Keeps the bits that are new: 0x11 now after 0x10 before leaves 0x1, a push; 0x10 after 0x11
    // leaves 0, a mere release.
    const bool padPushed = (pad & ~padBefore) != 0;
    padBefore = pad;
    // When both devices are pushed in the same frame the keyboard wins; with no push the last
    // device stays.
    if (keyPushed) {
        lastDevice = EInputDevice::Keyboard;
    } else if (padPushed) {
        lastDevice = EInputDevice::Pad;
    }
}

std::string fKeyLabel(int scanCode) {
    const char* name = PlatformKeyNameFromScanCode(scanCode);
    return name == nullptr || name[0] == '\0' ? "?" : name;
}

std::string fPadLabel(int bit) {
    for (const SPadLabel& p : kPadLabels)
        if (p.bit == bit) return fTr(p.label);
    return "?";
}

std::string fBindingLabel(const SKeyBinding& binding, EInputDevice device) {
    if (device == EInputDevice::Keyboard)
        return binding.scanCodes.empty() ? "-" : fKeyLabel(binding.scanCodes.front());
    for (const SPadLabel& p : kPadLabels)
        if (fHasPad(binding, p.bit)) return fTr(p.label);
    return "-";
}

std::string fKeyHelpLine(const TKeyBindings& bindings, EInputDevice device) {
    using K = ENUM_GAME_KEY;
    return fBindingLabel(fOf(bindings, K::KEY_Z), device) + ":" + fTr("サイレン") + " " +
           fBindingLabel(fOf(bindings, K::KEY_X), device) + ":" + fTr("黄色くなる") + " " +
           fLaneLabel(fOf(bindings, K::UP), fOf(bindings, K::DOWN), device) + ":" + fTr("車線変更");
}

const std::string& fCurrentKeyHelp() {
    static std::string text;
    static TKeyBindings madeFor;
    static EInputDevice madeOn = EInputDevice::Keyboard;
    static ELanguage madeIn = ELanguage::JA;
    static bool made = false;
    const TKeyBindings& now = fKeyBindings();
    // Each input of the line is compared with the one it was built from. A new input to
    // fKeyHelpLine needs its own check here, or the old text would stay on screen.
    if (!made || madeOn != lastDevice || madeIn != fGetLanguage() || madeFor != now) {
        text = fKeyHelpLine(now, lastDevice);
        madeFor = now;
        madeOn = lastDevice;
        madeIn = fGetLanguage();
        made = true;
    }
    // The reference is to the static text, so a later call may change what it reads.
    return text;
}
