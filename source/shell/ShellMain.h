// The program entry around the game: command line, settings, the shell's layers, then
// the game's own fMain.
#pragma once

#include <memory>
#include <string>

#include "GameMain.h"
#include "shell/Settings.h"

int fShellMain(int argc, char** argv);

// Puts settings in force: window options, language, master volume, key bindings.
void fApplySettings(const SSettings& settings);

// The settings a broken file made the game leave out, told on screen (standard error,
// which a game started from the desktop never shows, had the details).
void fNoticeSettingsFaults(const SSettingsFaults& faults, const std::string& path);

// A fatal error also gets a message box when nobody watches standard error (started
// from the desktop), unless --no-error-dialog or MORVANE_NO_ERROR_DIALOG (tests) say no.
bool fWantsErrorBox(bool noErrorDialogFlag, bool stderrIsTerminal);

// The shell's own layer: keeps the settings file in step with what the player changes
// outside any scene (Alt+Enter), and makes the vsync setting win over the loop's start.
class CSettingsDriver : public CSceneDriver {
public:
    int fSteps() override;
    void fDrawOver() override {}

private:
    bool started = false;
    int toggles = 0;
};
