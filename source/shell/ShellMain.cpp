/*
 * Starts the game and joins the shell's parts around it. fShellMain reads the command line,
 * settles the paths, enters the data folder, loads and applies the settings, installs the scene
 * drivers, runs fMain and takes its hooks out again. The order matters: relative paths must be
 * made absolute before the folder changes. The shared session carries the settings to
 * CSettingsDriver, which records a fullscreen change made during play.
 */
#include "shell/ShellMain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "integrity/Notice.h"
#include "lang/Text.h"
#include "os/Environment.h"
#include "os/Path.h"
#include "os/Signals.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "records/Library.h"
#include "records/ReplayDrivers.h"
#include "scenes/CStage.h"
#include "shell/Announcer.h"
#include "shell/CommandLine.h"
#include "shell/KeyHints.h"
#include "shell/NoticeOverlay.h"
#include "shell/PlayDrivers.h"
#include "shell/ReplayHint.h"
#include "shell/Session.h"
#include "shell/WindowPlace.h"
#include "util/DataHome.h"

// options starts from its own defaults, so a platform option that is not copied here returns to
// its default on each call.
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
    PlatformSetWindowPlacement(settings.window);
    fSetKeyBindings(settings.bindings);
}

void fNoticeSettingsFaults(const SSettingsFaults& faults, const std::string& path) {
    if (!faults.fAny()) return;
    const std::string file = os::fUtf8Of(os::fPathOf(path).filename());
    if (faults.wholeFile) {
        fNoticeOnScreen("設定ファイルを読めませんでした", "{}: すべての設定を初期値にしました",
                        {file});
        return;
    }
    // Keeps the notice short: with six faults the first four are named and " +2" follows.
    constexpr size_t kNamed = 4;
    std::string names;
    for (size_t i = 0; i < faults.settings.size() && i < kNamed; ++i)
        names += (i > 0 ? ", " : "") + faults.settings[i];
    if (faults.settings.size() > kNamed)
        names += " +" + std::to_string(faults.settings.size() - kNamed);
    fNoticeOnScreen("無視した設定があります", "{}: {}", {file, names});
}

bool fWantsErrorBox(bool noErrorDialogFlag, bool stderrIsTerminal) {
    if (noErrorDialogFlag || stderrIsTerminal) return false;
    // Unset, empty and "0" all leave the box on; another value, such as 1, turns it off.
    const std::optional<std::string> env = os::fGetEnv("MORVANE_NO_ERROR_DIALOG");
    return !env || env->empty() || *env == "0";
}

int CSettingsDriver::fSteps() {
    if (!started) {
        started = true;
        // The count so far is the baseline, so only toggles after the first step reach the
        // settings.
        toggles = PlatformFullscreenToggleCount();
        // The loop starts with vsync off, as the game always has; the setting turns it on.
        if (fSession().settings.vsync) SetWaitVSyncFlag(1);
    }
    const int now = PlatformFullscreenToggleCount();
    // The count tells that a toggle happened, not which way, so the state is read from the
    // platform. After two toggles between steps that is still the final state.
    if (now != toggles) {
        toggles = now;
        const bool fullscreen = PlatformGetOptions().fullscreen;
        fSession().fChange([fullscreen](SSettings& s) { s.fullscreen = fullscreen; });
    }
    return 1;
}

namespace {

#ifndef MORVANE_DATA_BESIDE_PROGRAM
// A build can define this as 1; with 0, fDefaultDataDir gives an empty name and the working folder
// is kept.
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
    // An exit code means the command line has already settled the run, so nothing is loaded.
    if (line.exitCode) return *line.exitCode;

    SShellSession& session = fSession();
    std::error_code ec;
    // A settings file named on the command line is taken from where the player stood.
    session.settingsPath =
        line.configFile.empty()
            ? fDefaultSettingsPath()
            : os::fUtf8Of(std::filesystem::absolute(os::fPathOf(line.configFile), ec));
    // Files named on the command line are where the player stood, not in the data folder.
    const std::string replayFile =
        line.replayFile.empty()
            ? ""
            : os::fUtf8Of(std::filesystem::absolute(os::fPathOf(line.replayFile), ec));
    std::string replayEntry = line.replayEntry;
    // A name that exists from here is made absolute; any other is passed on as written for
    // fRequestStartupReplay.
    if (!replayEntry.empty() && std::filesystem::exists(os::fPathOf(replayEntry), ec))
        replayEntry = os::fUtf8Of(std::filesystem::absolute(os::fPathOf(replayEntry), ec));
    const std::string dataDir = line.dataDir.empty() ? fDefaultDataDir() : line.dataDir;
    // os::fChangeFolder gives 0 on success and otherwise an error number that strerror can word.
    if (const int error = dataDir.empty() ? 0 : os::fChangeFolder(dataDir); error != 0) {
        std::fprintf(stderr, "morvane: --data-dir %s: %s\n", dataDir.c_str(), std::strerror(error));
        return 1;
    }
    bool broken = false;
    SSettingsFaults faults;
    session.saved = fLoadSettings(session.settingsPath, &broken, &faults);
    session.base = session.saved;
    session.fileBroken = broken;
    // The flags go into settings only, so saved and base still hold what the file gave and a flag
    // for one run does not pass for a saved choice.
    session.settings = fWithFlags(session.saved, line);
    fApplySettings(session.settings);
    fNoticeSettingsFaults(faults, session.settingsPath);

    if (fWantsErrorBox(line.noErrorDialog, os::fStandardErrorIsTerminal())) {
        fSetFatalErrorListener([](const std::string& text) {
            std::string message = "Morvane stopped because of an error:\n\n" + text;
            // With an error_code, current_path does not throw while a fatal error is being
            // reported. The folder it gives is the data folder, if one was entered above.
            std::error_code ignored;
            message += "\n\nThe same text is in a .log file in " +
                       os::fUtf8Of(std::filesystem::current_path(ignored)) + ".";
            PlatformShowErrorBox("Morvane", message.c_str());
        });
    }
    // A refused entry ends the run before any driver is installed, so there is nothing to undo.
    if (!replayEntry.empty() && !fRequestStartupReplay(replayEntry)) return 1;
    if (!replayFile.empty()) fRequestStartupReplayFile(replayFile);
    // Halves of entries and temporary files that earlier runs could not finish.
    fRemoveLibraryLeftovers(kLibraryFolder);

    // Held here as well as in the list, because fSaveIfChanged is called on it after the loop has
    // ended.
    const auto windowPlace = std::make_shared<CWindowPlaceDriver>();
    std::vector<std::shared_ptr<CSceneDriver>> drivers = {std::make_shared<CSettingsDriver>(),
                                                          windowPlace};
    for (auto& d : fMakePlayDrivers()) drivers.push_back(std::move(d));
    std::shared_ptr<const CReplayControls> controls;
    for (auto& d : fMakeReplayDrivers()) {
        // Must come before the move, which empties d. controls shares ownership of the driver and
        // stays null when none offers CReplayControls.
        if (auto c = std::dynamic_pointer_cast<CReplayControls>(d)) controls = c;
        drivers.push_back(std::move(d));
    }
    drivers.push_back(fMakeReplayHintDriver(controls));
    drivers.push_back(fMakeNoticeDriver());  // last: a fault's notice shows over every layer
    fSetSceneDrivers(std::move(drivers));
    fInstallAnnouncer();
    CStage::fSetKeyHelpSource(fCurrentKeyHelp);

    const int code = fMain();
    // Once the loop has ended, the hooks are taken out again; fMain's code is kept meanwhile and
    // returned last.
    CStage::fSetKeyHelpSource(nullptr);
    windowPlace->fSaveIfChanged();
    fSetSceneDrivers({});
    fSetFatalErrorListener(nullptr);
    return code;
}
