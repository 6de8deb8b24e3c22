#include "shell/PauseDriver.h"

#include "gui/GuiHelper.h"
#include "gui/Overlay.h"
#include "lang/Text.h"
#include "platform/PlatformShell.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "shell/Session.h"
#include "shell/options/ShellScreens.h"
#include "util/CKeyManager.h"

namespace {

constexpr int kEscape = 0x01;
constexpr int kP = 0x19;
constexpr int kPauseKey = 0xC5;
constexpr int kPadStart = 0x800;
constexpr int kDimAlpha = 128;
constexpr int kWindowFillAlpha = 220;

bool fIsNormalGame() {
    const std::shared_ptr<CStage> stage = fCurrentStage();
    return stage != nullptr && !stage->fIsReplay();
}

}  // namespace

CPauseDriver::CPauseDriver()
    : pauseKey(SShellKey{{kEscape, kP, kPauseKey}, kPadStart}),
      up(fShellKeyOf(ENUM_GAME_KEY::UP)),
      down(fShellKeyOf(ENUM_GAME_KEY::DOWN)),
      choose(fShellKeyOf(ENUM_GAME_KEY::KEY_Z)) {}

int CPauseDriver::fSteps() {
    // Every edge is read every frame, so a key held over a scene change is no push.
    const bool pausePushed = pauseKey.fUpdate();
    const bool upPushed = up.fUpdate();
    const bool downPushed = down.fUpdate();
    const bool choosePushed = choose.fUpdate();

    if (state != EState::Running && pausedScene.lock() != gCurrentScene) {
        // The stage went by another way: nothing of this pause is left to undo but sound.
        window.reset();
        state = EState::Running;
        PlatformPauseAllSound(false);
    }
    const bool focusLost = fSession().settings.pauseOnFocusLoss && !PlatformIsWindowActive();

    switch (state) {
        case EState::Running:
            if (!fIsNormalGame()) return 1;
            if (!pausePushed && !focusLost) return 1;
            fPauseNow();
            return 0;
        case EState::Paused:
            if (fIsShellScreenOpen()) {
                underScreen = true;
                return 0;
            }
            if (underScreen) {
                // Back from the options: their language and keys hold from here; the
                // entry that opened them keeps the focus.
                underScreen = false;
                const std::string focused = window->fGetFocusId();
                fBuildWindow();
                for (int i = 0; i < 4 && window->fGetFocusId() != focused; ++i)
                    window->fMoveFocus(DIRECTION_DOWN);
                return 0;
            }
            if (window) window->fUpdate();
            if (focusLost) return 0;
            if (pausePushed) {
                fContinue();
            } else if (upPushed) {
                window->fMoveFocus(DIRECTION_UP);
            } else if (downPushed) {
                window->fMoveFocus(DIRECTION_DOWN);
            } else if (choosePushed) {
                fChoose();
            }
            return 0;
        case EState::Releasing:
            if (focusLost) {
                fPauseNow();
                return 0;
            }
            if (fAnyWindowKeyDown()) return 0;
            state = EState::Running;
            PlatformPauseAllSound(false);
            return 1;
    }
    return 1;
}

void CPauseDriver::fPauseNow() {
    if (state == EState::Running) PlatformPauseAllSound(true);
    state = EState::Paused;
    pausedScene = gCurrentScene;
    fBuildWindow();
}

void CPauseDriver::fBuildWindow() {
    // The title menu's look in the larger font, centred; built anew so that it shows the
    // language in force.
    CSetupWindowInfo info;
    fSetupTitleMenuLook(info, fNewPoint(0.0, 0.0), gFontHud, kWindowFillAlpha);
    info.fAddLabel("continue", fTr("つづける"));
    info.fAddLabel("options", fTr("せってい"));
    info.fAddLabel("howto", fTr("あそびかた"));
    info.fAddLabel("title", fTr("タイトルへ"));
    fCentreOnScreen(info);
    window = fCreateWindow(info, std::nullopt, std::nullopt, fMakeTitleMenuFocusStyle());
    // Edges made anew start as held: the key that chose stays no push.
    up = CShellKeyEdge(fShellKeyOf(ENUM_GAME_KEY::UP));
    down = CShellKeyEdge(fShellKeyOf(ENUM_GAME_KEY::DOWN));
    choose = CShellKeyEdge(fShellKeyOf(ENUM_GAME_KEY::KEY_Z));
}

void CPauseDriver::fChoose() {
    const std::string id = window->fGetFocusId();
    if (id == "title") {
        fLeaveToTitle();
    } else if (id == "options") {
        fOpenOptions();
    } else if (id == "howto") {
        fOpenHowToPlay();
    } else {
        fContinue();
    }
}

void CPauseDriver::fContinue() {
    // The stage resumes once the keys that closed the window are up.
    window.reset();
    state = EState::Releasing;
}

void CPauseDriver::fLeaveToTitle() {
    window.reset();
    state = EState::Running;
    pausedScene.reset();
    // As an unfinished game ends: the stage's destructor removes its temporary file. The
    // Z that chose this entry, or the direction that reached it, may still be held.
    fBackToTitle({ENUM_GAME_KEY::KEY_Z, ENUM_GAME_KEY::UP, ENUM_GAME_KEY::DOWN});
    PlatformPauseAllSound(false);
}

bool CPauseDriver::fAnyWindowKeyDown() const {
    return pauseKey.fIsDown() || up.fIsDown() || down.fIsDown() || choose.fIsDown();
}

void CPauseDriver::fDrawOver() {
    if (state != EState::Paused) return;
    fDimScreen(kDimAlpha);
    // Under a screen the window waits unseen: the screen draws its own panel.
    if (window && !fIsShellScreenOpen()) window->fDraw();
}
