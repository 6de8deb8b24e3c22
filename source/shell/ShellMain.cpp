#include "shell/ShellMain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "lang/Text.h"
#include "os/Environment.h"
#include "os/Path.h"
#include "os/Signals.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "records/ReplayDrivers.h"
#include "shell/CommandLine.h"
#include "shell/NoticeOverlay.h"
#include "shell/PlayDrivers.h"
#include "shell/Session.h"
#include "util/DataHome.h"

void fApplySettings(const SSettings& settings) {
    SPlatformOptions options;
    options.fullscreen = settings.fullscreen;
    options.scale = settings.scale;
    options.renderer = settings.renderer;
    options.vsync = settings.vsync;
    PlatformSetOptions(options);
    fSetLanguage(settings.language);
    PlatformSetMasterVolume(settings.volume, settings.mute);
    fSetKeyBindings(settings.bindings);
}

bool fWantsErrorBox(bool noErrorDialogFlag, bool stderrIsTerminal) {
    if (noErrorDialogFlag || stderrIsTerminal) return false;
    const std::optional<std::string> env = os::fGetEnv("MORVANE_NO_ERROR_DIALOG");
    return !env || env->empty() || *env == "0";
}

int CSettingsDriver::fSteps() {
    if (!started) {
        started = true;
        toggles = PlatformFullscreenToggleCount();
        // The loop starts with vsync off, as the game always has; the setting turns it on.
        if (fSession().settings.vsync) SetWaitVSyncFlag(1);
    }
    const int now = PlatformFullscreenToggleCount();
    if (now != toggles) {
        toggles = now;
        const bool fullscreen = PlatformGetOptions().fullscreen;
        fSession().fChange([fullscreen](SSettings& s) { s.fullscreen = fullscreen; });
    }
    return 1;
}

namespace {

#ifndef MORVANE_DATA_BESIDE_PROGRAM
#define MORVANE_DATA_BESIDE_PROGRAM 0
#endif

// The folder the game plays in when none is named: an unpacked Windows game's data sits
// beside the program, and the game plays in the user's folder with a copy of it; else
// the working folder.
std::string fDefaultDataDir() {
    if (!MORVANE_DATA_BESIDE_PROGRAM) return "";
    return fSetUpDataHome(os::fProgramFolder() + "/dat");
}

}  // namespace

int fShellMain(int argc, char** argv) {
    const SCommandLine line = fParseCommandLine(argc, argv, std::cout, std::cerr);
    if (line.exitCode) return *line.exitCode;

    SShellSession& session = fSession();
    std::error_code ec;
    // A settings file named on the command line is taken from where the player stood.
    session.settingsPath =
        line.configFile.empty()
            ? fDefaultSettingsPath()
            : os::fUtf8Of(std::filesystem::absolute(os::fPathOf(line.configFile), ec));
    const std::string dataDir = line.dataDir.empty() ? fDefaultDataDir() : line.dataDir;
    if (const int error = dataDir.empty() ? 0 : os::fChangeFolder(dataDir); error != 0) {
        std::fprintf(stderr, "morvane: --data-dir %s: %s\n", dataDir.c_str(), std::strerror(error));
        return 1;
    }
    bool broken = false;
    session.saved = fLoadSettings(session.settingsPath, &broken);
    session.base = session.saved;
    session.fileBroken = broken;
    session.settings = fWithFlags(session.saved, line);
    fApplySettings(session.settings);

    if (fWantsErrorBox(line.noErrorDialog, os::fStandardErrorIsTerminal())) {
        fSetFatalErrorListener([](const std::string& text) {
            std::string message = "Morvane stopped because of an error:\n\n" + text;
            std::error_code ignored;
            if (text.rfind("exception:", 0) == 0) {
                message += "\n\nThe same text is in a .log file in " +
                           os::fUtf8Of(std::filesystem::current_path(ignored)) + ".";
            }
            PlatformShowErrorBox("Morvane", message.c_str());
        });
    }
    if (!line.replayEntry.empty() && !fRequestStartupReplay(line.replayEntry)) return 1;

    std::vector<std::shared_ptr<CSceneDriver>> drivers = {std::make_shared<CSettingsDriver>()};
    for (auto& d : fMakePlayDrivers()) drivers.push_back(std::move(d));
    for (auto& d : fMakeReplayDrivers()) drivers.push_back(std::move(d));
    drivers.push_back(fMakeNoticeDriver());  // last: a fault's notice shows over every layer
    fSetSceneDrivers(std::move(drivers));

    const int code = fMain();
    fSetSceneDrivers({});
    fSetFatalErrorListener(nullptr);
    return code;
}
