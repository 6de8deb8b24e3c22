// Hints that name the player's own keys: the stage's key help line, the title's corner
// hint, the options' and how-to-play's key names. Under the default bindings on the
// keyboard the key help line is the game's own text; after the pad was used last, the
// pad's buttons are named.
#pragma once

#include <string>

#include "util/CKeyManager.h"

enum class EInputDevice { Keyboard, Pad };

// The device the player last pushed a key or button on (the keyboard until the pad's).
EInputDevice fLastInputDevice();
void fSetLastInputDevice(EInputDevice device);
// Reads both devices once a frame: a key or button that went down since the last call
// decides.
void fWatchInputDevices();

// A keyboard key's name as hints show it ("Z", "Return"); "?" for a code without one.
std::string fKeyLabel(int scanCode);
// A pad bit's name ("A", "LB", "Start", "十字上"), in the language in force.
std::string fPadLabel(int bit);
// What serves a game key on the device: its first key or button; "-" when none does.
std::string fBindingLabel(const SKeyBinding& binding, EInputDevice device);

// The stage's key help line ("Z:サイレン X:黄色くなる 上下:車線変更") for these bindings
// on the device, in the language in force.
std::string fKeyHelpLine(const TKeyBindings& bindings, EInputDevice device);
// The same for the bindings in force and the last device, built again only when one of
// them or the language changed.
const std::string& fCurrentKeyHelp();
