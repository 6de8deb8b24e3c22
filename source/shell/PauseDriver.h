// Pause in a normal game: Escape, P, the Pause key or the pad's Start, or the window
// losing its focus. While paused the stage is held (not updated, no key snapshot taken,
// so nothing is recorded), its picture stays dimmed under a small window
// ("つづける", "せってい", "あそびかた", "タイトルへ"), and every sound is paused. The
// options and how to play open over it; the window waits under them.
#pragma once

#include <memory>

#include "GameMain.h"
#include "gui/Window.h"
#include "shell/ShellKeys.h"

class CPauseDriver : public CSceneDriver {
public:
    CPauseDriver();

    int fSteps() override;
    void fDrawOver() override;
    // Opens the pause window over the current scene now, as a pause key would.
    void fPauseNow();

    // The pause window while it is open, else null (tests read its focus).
    const CMainWindow* fGetWindow() const { return window.get(); }

private:
    // Releasing: the window was just closed and the keys that closed it are still down
    // (the stage must not see them as new pushes).
    enum class EState { Running, Paused, Releasing };

    // The window in the language in force, the keys as the player has them bound.
    void fBuildWindow();
    void fChoose();
    void fContinue();
    void fLeaveToTitle();
    bool fAnyWindowKeyDown() const;

    EState state = EState::Running;
    std::weak_ptr<CScene> pausedScene;
    MainWindowPtr window;
    CShellKeyEdge pauseKey;  // Escape, P, Pause, Start
    CShellKeyEdge up;
    CShellKeyEdge down;
    CShellKeyEdge choose;
    bool underScreen = false;  // a shell screen was open over the window last frame
};
