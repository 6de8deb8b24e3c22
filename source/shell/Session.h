// What the shell's parts share while the game runs: the settings in force and where
// they live. Only the shell writes the settings file.
#pragma once

#include <string>

#include "shell/Settings.h"

struct SShellSession {
    SSettings settings;  // the file's settings with this run's flags over them
    SSettings saved;     // what this run wants the file to hold (flags are never saved)
    SSettings base;      // what the file held when this run last read or wrote it
    std::string settingsPath;
    bool fileBroken = false;  // a broken file is kept until the player changes a setting

    // Records a change the player made in the game (volume, mute, fullscreen) in the
    // settings in force and, only where it changed them, in the file's; then saves.
    template <class F>
    void fChange(F change) {
        const SSettings before = settings;
        change(settings);
        saved = fMergeSettings(before, settings, saved);
        fSave();
    }
    // Writes this run's changes over the file as it is now (another instance's stay).
    void fSave();
};

SShellSession& fSession();
