/*
 * Holds the run's one session and saves its changes.
 */
#include "shell/Session.h"

SShellSession& fSession() {
    static SShellSession session;
    return session;
}

void SShellSession::fSave() {
    if (settingsPath.empty()) return;
    SSettings written;
    // After a failed write base and saved stay as they were, so the next save tries the same
    // changes again.
    if (!fSaveSettingsChanges(base, saved, settingsPath, &written)) return;
    fileBroken = false;
    base = written;
    saved = written;
}
