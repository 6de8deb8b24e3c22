#include "shell/Session.h"

SShellSession& fSession() {
    static SShellSession session;
    return session;
}

void SShellSession::fSave() {
    if (settingsPath.empty()) return;
    if (fSaveSettings(saved, settingsPath)) fileBroken = false;
}
