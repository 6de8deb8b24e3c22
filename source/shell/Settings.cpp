#include "shell/Settings.h"

#include <cstdlib>

// Placeholder until the settings file is read: defaults only.

std::array<SKeyBinding, KEY_COUNT> SSettings::fDefaultBindings() {
    // The game's own table: rows 0..3 answer to their letter and to the arrow.
    constexpr int kF = static_cast<int>(0x80000000u);
    return {{
        {{0x24, 0xCB}, 0x2},  {{0x17, 0xC8}, 0x8},   {{0x26, 0xCD}, 0x4},   {{0x25, 0xD0}, 0x1},
        {{0xCB}, 0x2},        {{0xC8}, 0x8},         {{0xCD}, 0x4},         {{0xD0}, 0x1},
        {{0x2C}, 0x10},       {{0x2D}, 0x20},        {{0x2E}, 0x40},        {{0x1E}, 0x80},
        {{0x1F}, 0x100},      {{0x20}, 0x200},       {{0x39}, 0x800},       {{0x3B}, kF},
        {{0x3C}, kF},         {{0x3D}, kF},          {{0x3E}, kF},          {{0x3F}, kF},
        {{0x40}, kF},         {{0x41}, kF},          {{0x42}, kF},          {{0x43}, kF},
        {{0x44}, kF},         {{0x57}, kF},          {{0x58}, kF},          {{0x01}, kF},
    }};
}

std::string fDefaultSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/morvane/settings.toml";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/morvane/settings.toml";
}

SSettings fLoadSettings(const std::string& /*path*/, bool* broken) {
    if (broken != nullptr) *broken = false;
    return SSettings{};
}

SSettings fParseSettings(std::string_view /*text*/, const std::string& /*fileName*/, bool* broken) {
    if (broken != nullptr) *broken = false;
    return SSettings{};
}

bool fSaveSettings(const SSettings& /*settings*/, const std::string& /*path*/) { return false; }
