// The shell's platform operations on the recording fake: every call is logged like the
// game's own, and the window's focus is scripted (fake::setWindowActive).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/PlatformShell.h"
#include "platform/fake/FakePlatform.h"

namespace {

// As with the platform's state, the defaults are what a reset restores: the window has focus,
// volume is 100 and nothing is muted.
struct ShellState {
    SPlatformOptions options;
    bool active = true;
    int toggles = 0;
    bool soundPaused = false;
    int volume = 100;
    bool mute = false;
    std::string language;
    std::vector<std::string> announcements;
    SWindowPlacement placement;
    std::deque<std::string> dropped;
};

// One object for the whole run. resetShell() assigns into it, so references returned by language()
// and announcements() stay valid and then show the cleared contents.
ShellState& shell() {
    static ShellState s;
    return s;
}

// The names the fake knows: enough for settings and binding tests.
struct KeyName {
    int code;
    const char* name;
};
// Searched from the top in both directions, so each code and each name should appear once;
// otherwise a name turned into a code and back could come out different.
constexpr KeyName kNames[] = {
    {0x01, "Escape"}, {0x17, "I"},    {0x19, "P"},          {0x1C, "Return"}, {0x1E, "A"},
    {0x1F, "S"},      {0x20, "D"},    {0x24, "J"},          {0x25, "K"},      {0x26, "L"},
    {0x2C, "Z"},      {0x2D, "X"},    {0x2E, "C"},          {0x39, "Space"},  {0x3B, "F1"},
    {0x3C, "F2"},     {0x3D, "F3"},   {0x3E, "F4"},         {0x3F, "F5"},     {0x40, "F6"},
    {0x41, "F7"},     {0x42, "F8"},   {0x43, "F9"},         {0x44, "F10"},    {0x57, "F11"},
    {0x58, "F12"},    {0x0C, "-"},    {0x0D, "="},          {0x32, "M"},      {0xC5, "Pause"},
    {0xC8, "Up"},     {0xCB, "Left"}, {0xCD, "Right"},      {0xD0, "Down"},   {0x10, "Q"},
    {0x11, "W"},      {0x12, "E"},    {0x2A, "Left Shift"},
};

}  // namespace

namespace fake {

void resetShell() { shell() = ShellState{}; }
void setWindowActive(bool active) { shell().active = active; }
void toggleFullscreen() {
    // Changes the options themselves, so PlatformGetOptions reports the new mode. The counter lets
    // a caller tell two toggles from none, though both end in the same mode.
    shell().options.fullscreen = !shell().options.fullscreen;
    shell().toggles += 1;
}
bool soundPaused() { return shell().soundPaused; }
int masterVolume() { return shell().volume; }
bool masterMute() { return shell().mute; }
const std::string& language() { return shell().language; }
const std::vector<std::string>& announcements() { return shell().announcements; }
// Writes the same field as PlatformSetWindowPlacement, so whichever was called last is what the
// shell reads back.
void setWindowPlacement(const SWindowPlacement& placement) { shell().placement = placement; }
void dropFile(const std::string& path) { shell().dropped.push_back(path); }

}  // namespace fake

// Replaces every option at once, fullscreen included, without counting as a toggle.
void PlatformSetOptions(const SPlatformOptions& options) { shell().options = options; }
SPlatformOptions PlatformGetOptions() { return shell().options; }
int PlatformFullscreenToggleCount() { return shell().toggles; }
bool PlatformIsWindowActive() { return shell().active; }
void PlatformPauseAllSound(bool paused) { shell().soundPaused = paused; }

void PlatformSetMasterVolume(int percent, bool mute) {
    // Held to 0 through 100: -5 becomes 0 and 130 becomes 100. Mute is stored apart, so the volume
    // is still known while muted.
    shell().volume = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    shell().mute = mute;
}

// Letter case does not matter: "escape" and "Escape" both give 0x01. A null or unknown name gives
// -1, which is no code in the table.
int PlatformScanCodeFromKeyName(const char* name) {
    if (name == nullptr) return -1;
    for (const KeyName& k : kNames) {
        if (strcasecmp(k.name, name) == 0) return k.code;
    }
    return -1;
}

// The result points to a string literal, so it stays valid and must not be freed. A miss returns a
// usable pointer, not null.
const char* PlatformKeyNameFromScanCode(int scanCode) {
    for (const KeyName& k : kNames) {
        if (k.code == scanCode) return k.name;
    }
    return "";
}

// Copied into a std::string, so the pointer must not be null, and the caller may free its text
// afterwards. The same holds for announcements.
void PlatformSetLanguage(const char* language) { shell().language = language; }
void PlatformAnnounce(const char* text) { shell().announcements.emplace_back(text); }
void PlatformSetWindowPlacement(const SWindowPlacement& placement) {
    shell().placement = placement;
}
SWindowPlacement PlatformGetWindowPlacement() { return shell().placement; }

// Hands out each dropped path once, oldest first, so a caller can repeat the call until the queue
// is empty.
std::string PlatformTakeDroppedFile() {
    std::deque<std::string>& dropped = shell().dropped;
    if (dropped.empty()) return "";
    // Moved out before pop_front(), which destroys the element.
    std::string file = std::move(dropped.front());
    dropped.pop_front();
    return file;
}

int PlatformShowErrorBox(const char* /*title*/, const char* /*message*/) { return -1; }

// The fake decodes no pixels, so there is nothing to do ahead.
void PlatformPrefetchImages(const std::vector<std::string>& /*paths*/,
                            TPlatformFileReader /*read*/) {}

// The fake's loads fail only for a missing file, which the caller can name itself.
const char* PlatformLastError() { return ""; }
