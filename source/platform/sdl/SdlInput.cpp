// Keyboard (classic PC scan codes) and the first game controller.
#include "platform/sdl/SdlInput.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Platform.h"
#include "platform/PlatformShell.h"

using namespace sdlplat;

namespace {

// The game's key codes are the PC keyboard's set-1 scan codes; 0x80 and up are the
// extended (E0-prefixed) keys.
struct KeyName {
    int code;
    SDL_Scancode scancode;
};

// clang-format off
constexpr KeyName kKeys[] = {
    {0x01, SDL_SCANCODE_ESCAPE},
    {0x02, SDL_SCANCODE_1}, {0x03, SDL_SCANCODE_2}, {0x04, SDL_SCANCODE_3},
    {0x05, SDL_SCANCODE_4}, {0x06, SDL_SCANCODE_5}, {0x07, SDL_SCANCODE_6},
    {0x08, SDL_SCANCODE_7}, {0x09, SDL_SCANCODE_8}, {0x0A, SDL_SCANCODE_9},
    {0x0B, SDL_SCANCODE_0}, {0x0C, SDL_SCANCODE_MINUS}, {0x0D, SDL_SCANCODE_EQUALS},
    {0x0E, SDL_SCANCODE_BACKSPACE}, {0x0F, SDL_SCANCODE_TAB},
    {0x10, SDL_SCANCODE_Q}, {0x11, SDL_SCANCODE_W}, {0x12, SDL_SCANCODE_E},
    {0x13, SDL_SCANCODE_R}, {0x14, SDL_SCANCODE_T}, {0x15, SDL_SCANCODE_Y},
    {0x16, SDL_SCANCODE_U}, {0x17, SDL_SCANCODE_I}, {0x18, SDL_SCANCODE_O},
    {0x19, SDL_SCANCODE_P}, {0x1A, SDL_SCANCODE_LEFTBRACKET}, {0x1B, SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, SDL_SCANCODE_RETURN}, {0x1D, SDL_SCANCODE_LCTRL},
    {0x1E, SDL_SCANCODE_A}, {0x1F, SDL_SCANCODE_S}, {0x20, SDL_SCANCODE_D},
    {0x21, SDL_SCANCODE_F}, {0x22, SDL_SCANCODE_G}, {0x23, SDL_SCANCODE_H},
    {0x24, SDL_SCANCODE_J}, {0x25, SDL_SCANCODE_K}, {0x26, SDL_SCANCODE_L},
    {0x27, SDL_SCANCODE_SEMICOLON}, {0x28, SDL_SCANCODE_APOSTROPHE}, {0x29, SDL_SCANCODE_GRAVE},
    {0x2A, SDL_SCANCODE_LSHIFT}, {0x2B, SDL_SCANCODE_BACKSLASH},
    {0x2C, SDL_SCANCODE_Z}, {0x2D, SDL_SCANCODE_X}, {0x2E, SDL_SCANCODE_C},
    {0x2F, SDL_SCANCODE_V}, {0x30, SDL_SCANCODE_B}, {0x31, SDL_SCANCODE_N},
    {0x32, SDL_SCANCODE_M}, {0x33, SDL_SCANCODE_COMMA}, {0x34, SDL_SCANCODE_PERIOD},
    {0x35, SDL_SCANCODE_SLASH}, {0x36, SDL_SCANCODE_RSHIFT}, {0x37, SDL_SCANCODE_KP_MULTIPLY},
    {0x38, SDL_SCANCODE_LALT}, {0x39, SDL_SCANCODE_SPACE}, {0x3A, SDL_SCANCODE_CAPSLOCK},
    {0x3B, SDL_SCANCODE_F1}, {0x3C, SDL_SCANCODE_F2}, {0x3D, SDL_SCANCODE_F3},
    {0x3E, SDL_SCANCODE_F4}, {0x3F, SDL_SCANCODE_F5}, {0x40, SDL_SCANCODE_F6},
    {0x41, SDL_SCANCODE_F7}, {0x42, SDL_SCANCODE_F8}, {0x43, SDL_SCANCODE_F9},
    {0x44, SDL_SCANCODE_F10}, {0x45, SDL_SCANCODE_NUMLOCKCLEAR}, {0x46, SDL_SCANCODE_SCROLLLOCK},
    {0x47, SDL_SCANCODE_KP_7}, {0x48, SDL_SCANCODE_KP_8}, {0x49, SDL_SCANCODE_KP_9},
    {0x4A, SDL_SCANCODE_KP_MINUS}, {0x4B, SDL_SCANCODE_KP_4}, {0x4C, SDL_SCANCODE_KP_5},
    {0x4D, SDL_SCANCODE_KP_6}, {0x4E, SDL_SCANCODE_KP_PLUS}, {0x4F, SDL_SCANCODE_KP_1},
    {0x50, SDL_SCANCODE_KP_2}, {0x51, SDL_SCANCODE_KP_3}, {0x52, SDL_SCANCODE_KP_0},
    {0x53, SDL_SCANCODE_KP_PERIOD}, {0x56, SDL_SCANCODE_NONUSBACKSLASH},
    {0x57, SDL_SCANCODE_F11}, {0x58, SDL_SCANCODE_F12},
    // Japanese keyboard keys.
    {0x70, SDL_SCANCODE_INTERNATIONAL2}, {0x73, SDL_SCANCODE_INTERNATIONAL1},
    {0x79, SDL_SCANCODE_INTERNATIONAL4}, {0x7B, SDL_SCANCODE_INTERNATIONAL5},
    {0x7D, SDL_SCANCODE_INTERNATIONAL3},
    // Extended keys.
    {0x9C, SDL_SCANCODE_KP_ENTER}, {0x9D, SDL_SCANCODE_RCTRL}, {0xB5, SDL_SCANCODE_KP_DIVIDE},
    {0xB7, SDL_SCANCODE_PRINTSCREEN}, {0xB8, SDL_SCANCODE_RALT}, {0xC5, SDL_SCANCODE_PAUSE},
    {0xC7, SDL_SCANCODE_HOME}, {0xC8, SDL_SCANCODE_UP}, {0xC9, SDL_SCANCODE_PAGEUP},
    {0xCB, SDL_SCANCODE_LEFT}, {0xCD, SDL_SCANCODE_RIGHT}, {0xCF, SDL_SCANCODE_END},
    {0xD0, SDL_SCANCODE_DOWN}, {0xD1, SDL_SCANCODE_PAGEDOWN}, {0xD2, SDL_SCANCODE_INSERT},
    {0xD3, SDL_SCANCODE_DELETE}, {0xDB, SDL_SCANCODE_LGUI}, {0xDC, SDL_SCANCODE_RGUI},
    {0xDD, SDL_SCANCODE_APPLICATION},
};
// clang-format on

constexpr std::array<SDL_Scancode, 256> makeKeyTable() {
    std::array<SDL_Scancode, 256> table{};
    for (auto& t : table) t = SDL_SCANCODE_UNKNOWN;
    // Each code is used directly as an index, so every one in kKeys must stay below 256. A code
    // listed twice would keep its last entry, and codes missing from kKeys, such as 0x54, stay
    // SDL_SCANCODE_UNKNOWN.
    for (const KeyName& k : kKeys) table[static_cast<size_t>(k.code)] = k.scancode;
    return table;
}

// Built at compile time, so going from a game code to SDL's scancode is one array read. The way
// back, in PlatformScanCodeFromKeyName, searches kKeys instead.
constexpr std::array<SDL_Scancode, 256> kKeyTable = makeKeyTable();

// Pad state bits: directions, then the buttons in the order the game numbers them.
constexpr int kPadDown = 0x1;
constexpr int kPadLeft = 0x2;
constexpr int kPadRight = 0x4;
constexpr int kPadUp = 0x8;
// The position in this list decides the bit GetJoypadInputState reports, from 0x10 for the first
// entry to 0x2000 for the tenth. Inserting or reordering entries renumbers the buttons after them.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};
// Half-way tilt of the left stick counts as a direction.
constexpr Sint16 kStickThreshold = 16384;

struct InputState {
    // The controllers' subsystem starts after the first flip (fStartControllers):
    // looking for devices takes some 2-3 ms the first frame does not need.
    bool controllersStarted = false;
    // True only when SDL's controller subsystem really started. Opening and updating pads depend
    // on it, and so does the matching SDL_QuitSubSystem in fEndInput.
    bool controllers = false;
    // Indexed by SDL scancode, not by game code. Key presses reach it only through
    // fSnapshotKeyboard, so key queries agree with each other until the next snapshot.
    std::array<Uint8, SDL_NUM_SCANCODES> keys{};
    SDL_GameController* pad = nullptr;
    // SDL's instance id of the open pad, -1 while none is open. Unlike a device index it stays the
    // same while other devices come and go.
    SDL_JoystickID padId = -1;
};

InputState& input() {
    static InputState s;
    return s;
}

// Pointer and id are reset together, since openFirstPad takes a null pad as the sign that it may
// open another.
void closePad() {
    InputState& in = input();
    if (in.pad != nullptr) SDL_GameControllerClose(in.pad);
    in.pad = nullptr;
    in.padId = -1;
}

// Takes the first game controller there is, if none is open.
void openFirstPad() {
    InputState& in = input();
    // A pad already open is kept, so plugging in a second one changes nothing for the game.
    if (!in.controllers || in.pad != nullptr) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // A controller that fails to open is passed over and the next device gets its try.
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
            in.pad = pad;
            in.padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            return;
        }
    }
}

}  // namespace

namespace sdlplat {

void fInitInput() {
    InputState& in = input();
    in.keys.fill(0);
    in.controllersStarted = false;
}

void fStartControllers() {
    InputState& in = input();
    if (in.controllersStarted) return;
    // Set before the attempt, so a subsystem that fails to start is not tried again until
    // fInitInput or fEndInput clears the flag.
    in.controllersStarted = true;
    in.controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    openFirstPad();
}

void fEndInput() {
    InputState& in = input();
    // The pad has to be closed while its subsystem is still running, so this comes before
    // SDL_QuitSubSystem.
    closePad();
    if (in.controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    in.controllers = false;
    in.controllersStarted = false;
    in.keys.fill(0);
}

bool fPadOpen() { return input().pad != nullptr; }

void fUpdateControllers() {
    if (input().controllers) SDL_GameControllerUpdate();
}

void fHandleInputEvent(const SDL_Event& e) {
    InputState& in = input();
    // For an added device the event carries a device index, which is not needed here: openFirstPad
    // scans the devices itself and returns at once if a pad is open.
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        openFirstPad();
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED && e.cdevice.which == in.padId) {
        // For a removed device the event carries the instance id, so unplugging a controller the
        // game is not using leaves the open one alone. Closing first clears in.pad, without which
        // openFirstPad would do nothing.
        closePad();
        openFirstPad();  // another pad still plugged in takes over
    }
}

void fSnapshotKeyboard() {
    int count = 0;
    // SDL returns its own live array, which changes as events are pumped. The copy below holds the
    // keys still until the next call.
    const Uint8* keys = SDL_GetKeyboardState(&count);
    InputState& in = input();
    std::memcpy(in.keys.data(), keys,
                static_cast<size_t>(std::min<int>(count, static_cast<int>(in.keys.size()))));
}

}  // namespace sdlplat

// --- Input ---------------------------------------------------------------------
int CheckHitKey(int scanCode) {
    // Codes outside 0..255 count as keys that are not pressed, which also keeps the table read in
    // bounds.
    if (scanCode < 0 || scanCode >= static_cast<int>(kKeyTable.size())) return 0;
    const SDL_Scancode sc = kKeyTable[static_cast<size_t>(scanCode)];
    if (sc == SDL_SCANCODE_UNKNOWN) return 0;
    return input().keys[static_cast<size_t>(sc)] != 0 ? 1 : 0;
}

int GetHitKeyStateAll(char* keys) {
    // The caller's buffer must hold kKeyCodeCount entries: the loop writes one for each code, with
    // 0 for codes that have no key.
    static_assert(kKeyTable.size() == kKeyCodeCount);
    const InputState& in = input();
    for (size_t code = 0; code < kKeyTable.size(); ++code) {
        const SDL_Scancode sc = kKeyTable[code];
        keys[code] = sc != SDL_SCANCODE_UNKNOWN && in.keys[static_cast<size_t>(sc)] != 0 ? 1 : 0;
    }
    return 0;
}

// Reads the pad as SDL knows it at the call, not from a snapshot as the keyboard is. Only the low
// 12 bits of inputType select the pad, so 0x1001 is accepted like 1. The result is 0 when no pad
// is open.
int GetJoypadInputState(int inputType) {
    InputState& in = input();
    // Only the first pad exists for the game; keyboard emulation is not offered.
    if ((inputType & 0xFFF) != 1 || in.pad == nullptr) return 0;
    SDL_GameController* pad = in.pad;
    auto button = [pad](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(pad, b) != 0;
    };
    const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    int bits = 0;
    // SDL's vertical axis grows downwards, so a positive y means down. D-pad and stick are merged,
    // and diagonals set two bits: x = 20000 with y = -20000 gives right and up, 0x4 | 0x8 = 0xC.
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y >= kStickThreshold) bits |= kPadDown;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x <= -kStickThreshold) bits |= kPadLeft;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x >= kStickThreshold) bits |= kPadRight;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y <= -kStickThreshold) bits |= kPadUp;
    // The first button bit follows the four direction bits. The shift below runs for unpressed
    // buttons too, so X, third in the list, is 0x40 whatever else is held.
    int bit = 0x10;
    for (SDL_GameControllerButton b : kPadButtons) {
        if (button(b)) bits |= bit;
        bit <<= 1;
    }
    return bits;
}

// --- Key names (the shell's bindings) ------------------------------------------
namespace {

// Keys of the game's set that SDL gives no name.
struct OwnName {
    int code;
    const char* name;
};
constexpr OwnName kOwnNames[] = {
    {0x56, "Non-US Backslash"}, {0x73, "International 1"}, {0x70, "International 2"},
    {0x7D, "International 3"},  {0x79, "International 4"}, {0x7B, "International 5"},
};

}  // namespace

// Turns a key name into the game's code, ignoring case, or -1 for a null, empty or unknown name.
// The names in kOwnNames are tried before SDL is asked.
int PlatformScanCodeFromKeyName(const char* name) {
    if (name == nullptr || *name == '\0') return -1;
    for (const OwnName& own : kOwnNames) {
        if (SDL_strcasecmp(own.name, name) == 0) return own.code;
    }
    const SDL_Scancode sc = SDL_GetScancodeFromName(name);
    if (sc == SDL_SCANCODE_UNKNOWN) return -1;
    // SDL knows more keys than the game has codes for: F13 is a valid name to SDL but is not in
    // kKeys, so it ends in -1.
    for (const KeyName& k : kKeys) {
        if (k.scancode == sc) return k.code;
    }
    return -1;
}

// The reverse of PlatformScanCodeFromKeyName, with an empty string for a code out of range or
// without a key. Checking kOwnNames first here as well lets those names convert both ways: 0x73
// gives "International 1", which gives 0x73 again.
const char* PlatformKeyNameFromScanCode(int scanCode) {
    if (scanCode < 0 || scanCode >= static_cast<int>(kKeyTable.size())) return "";
    for (const OwnName& own : kOwnNames) {
        if (own.code == scanCode) return own.name;
    }
    const SDL_Scancode sc = kKeyTable[static_cast<size_t>(scanCode)];
    return sc == SDL_SCANCODE_UNKNOWN ? "" : SDL_GetScancodeName(sc);
}
