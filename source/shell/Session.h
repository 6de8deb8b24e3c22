// What the shell's parts share while the game runs: the settings in force and where
// they live. Only the shell writes the settings file.
#pragma once

#include <string>

#include "shell/Settings.h"

struct SShellSession {
    SSettings settings;  // the file's settings with this run's flags over them
    SSettings saved;     // what the file holds (flags are never saved)
    std::string settingsPath;
    bool fileBroken = false;  // a broken file is kept until the player changes a setting

    // Records a change the player made in the game (volume, mute, fullscreen) in both
    // the settings in force and the file's, and writes the file at once.
    template <class F>
    void fChange(F change) {
        change(settings);
        change(saved);
        fSave();
    }
    void fSave();
};

SShellSession& fSession();
