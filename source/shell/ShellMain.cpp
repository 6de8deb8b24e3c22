#include "shell/ShellMain.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "lang/Text.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "records/ReplayDrivers.h"
#include "shell/Announcer.h"
#include "shell/CommandLine.h"
#include "shell/NoticeOverlay.h"
#include "shell/PlayDrivers.h"
#include "shell/Session.h"

void fApplySettings(const SSettings& settings) {
    SPlatformOptions options;
    options.fullscreen = settings.fullscreen;
    options.scale = settings.scale;
    options.renderer = settings.renderer;
    options.vsync = settings.vsync;
    PlatformSetOptions(options);
    fSetLanguage(settings.language);
    PlatformSetLanguage(settings.language == ELanguage::EN ? "en" : "ja");
    PlatformSetMasterVolume(settings.volume, settings.mute);
    fSetKeyBindings(settings.bindings);
}

bool fWantsErrorBox(bool noErrorDialogFlag, bool stderrIsTerminal) {
    if (noErrorDialogFlag || stderrIsTerminal) return false;
    const char* env = std::getenv("MORVANE_NO_ERROR_DIALOG");
    return env == nullptr || env[0] == '\0' || std::strcmp(env, "0") == 0;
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

int fShellMain(int argc, char** argv) {
    const SCommandLine line = fParseCommandLine(argc, argv, std::cout, std::cerr);
    if (line.exitCode) return *line.exitCode;

    SShellSession& session = fSession();
    std::error_code ec;
    // A settings file named on the command line is taken from where the player stood.
    session.settingsPath = line.configFile.empty()
                               ? fDefaultSettingsPath()
                               : std::filesystem::absolute(line.configFile, ec).string();
    if (!line.dataDir.empty() && chdir(line.dataDir.c_str()) != 0) {
        std::fprintf(stderr, "morvane: --data-dir %s: %s\n", line.dataDir.c_str(),
                     std::strerror(errno));
        return 1;
    }
    bool broken = false;
    session.saved = fLoadSettings(session.settingsPath, &broken);
    session.base = session.saved;
    session.fileBroken = broken;
    session.settings = fWithFlags(session.saved, line);
    fApplySettings(session.settings);

    if (fWantsErrorBox(line.noErrorDialog, isatty(2) == 1)) {
        fSetFatalErrorListener([](const std::string& text) {
            std::string message = "Morvane stopped because of an error:\n\n" + text;
            std::error_code ignored;
            if (text.rfind("exception:", 0) == 0) {
                message += "\n\nThe same text is in a .log file in " +
                           std::filesystem::current_path(ignored).string() + ".";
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
    fInstallAnnouncer();

    const int code = fMain();
    fSetSceneDrivers({});
    fSetFatalErrorListener(nullptr);
    return code;
}
