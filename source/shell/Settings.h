// The player's settings: one plain struct, read once at start-up from settings.toml and
// written back (atomically) only by the shell when the player changes a setting. Another
// instance of the game may share the file: a save changes only what this one changed.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lang/Text.h"
#include "platform/PlatformShell.h"
#include "util/CKeyManager.h"

struct SSettings {
    bool fullscreen = false;
    EScaleMode scale = EScaleMode::Integer;
    ERendererChoice renderer = ERendererChoice::Auto;
    bool vsync = false;
    int volume = 100;  // 0..100
    bool mute = false;
    bool pauseOnFocusLoss = true;
    ELanguage language = ELanguage::JA;
    bool colourAid = false;  // a shape on the player's vehicle for its yellow livery
    // The window's size and place as the player left them (none: the first start's fit).
    SWindowPlacement window;
    // Per ENUM_GAME_KEY (SKeyBinding, util/CKeyManager.h); the defaults are the game's own table.
    std::array<SKeyBinding, KEY_COUNT> bindings = fDefaultBindings();
    // A new field is also merged by fMergeSettings.

    static std::array<SKeyBinding, KEY_COUNT> fDefaultBindings();
    bool operator==(const SSettings&) const = default;
};

// The names the file uses: game keys ("left", "arrow_up", "z", "f1", "escape") and
// pad bits ("dpdown".."dpup", "a".."rightstick"); nullptr / -1 when unknown.
const char* fGameKeyName(int gameKey);
int fGameKeyFromName(std::string_view name);
int fPadBitFromName(std::string_view name);
const char* fPadNameFromBit(int bit);
// The file's text of the settings, every key written.
std::string fSettingsText(const SSettings& settings);

// $XDG_CONFIG_HOME/morvane/settings.toml, or ~/.config/morvane/settings.toml.
std::string fDefaultSettingsPath();
// Reads the file: a missing file gives the defaults; each broken setting takes its
// default with one line on stderr naming the file, the line and the setting. A path that
// is not a regular file (a folder, a FIFO, a device, a link to one), a file larger than
// any settings file or one that cannot be read gives every default, with a line on stderr
// naming it and why; it is never waited on. broken is set when anything was broken (the
// file is then kept until a change).
// faults, when given, gets what was left out, for the player's notice.
struct SSettingsFaults {
    std::vector<std::string> settings;  // each broken setting's name ("volume", "keys.z")
    bool wholeFile = false;             // every setting took its default
    bool fAny() const { return wholeFile || !settings.empty(); }
};
SSettings fLoadSettings(const std::string& path, bool* broken, SSettingsFaults* faults = nullptr);
// The same from the file's text (a UTF-8 byte-order mark before it is passed over);
// fileName only names the file in messages.
SSettings fParseSettings(std::string_view text, const std::string& fileName, bool* broken,
                         SSettingsFaults* faults = nullptr);
// Writes the file atomically (temporary file + rename). False, with a line on stderr,
// when it could not be written.
bool fSaveSettings(const SSettings& settings, const std::string& path);
// disk with every setting that mine changed from base (a key binding's keys and its pad
// buttons each count as one setting) set to mine's.
SSettings fMergeSettings(const SSettings& base, const SSettings& mine, const SSettings& disk);
// Saves the changes mine made to base over the file as it is now on disk: the file is
// read again (quietly), fMergeSettings applied, the result written atomically and given
// in written. A file that cannot be read now takes base's place; a path that is not a
// regular file is not replaced. False, with a line on stderr, when nothing was saved.
bool fSaveSettingsChanges(const SSettings& base, const SSettings& mine, const std::string& path,
                          SSettings* written);
