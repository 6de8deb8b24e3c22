#include "scenes/CStartMenu.h"

#include "gui/GuiHelper.h"
#include "integrity/Notice.h"
#include "integrity/ReplayFiles.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"

void fSetupTitleMenuLook(CSetupWindowInfo& info, PointD at) {
    info.fSetupUniform(at, gFontMenu, GetColor(67, 36, 18), GetColor(208, 182, 166), 25, 20);
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window3_bg.png"), 20, 20, 20, 20, 200,
                        true);
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window3_waku.png"), 20, 20, 20, 20, 255,
                        true);
}

FocusBgInfoPtr fMakeTitleMenuFocusStyle() {
    // The focused entry: light text on an opaque dark brown box.
    const unsigned int darkBrown = GetColor(67, 36, 18);
    return std::make_shared<CFocusBgInfo>(true, true, darkBrown, darkBrown, 255, 255, 2);
}

std::unique_ptr<CKeyRepeatManager> fMakeMenuKeyRepeat() {
    auto repeat = std::make_unique<CKeyRepeatManager>();
    repeat->fAddKey(ENUM_GAME_KEY::DOWN);
    repeat->fAddKey(ENUM_GAME_KEY::UP);
    return repeat;
}

bool fMoveMenuFocus(CMainWindow& window, CKeyRepeatManager& repeat, CKeyManagerBase& keys) {
    repeat.fUpdate(keys);
    if (keys.fIsPushed(ENUM_GAME_KEY::DOWN, true) ||
        repeat.fIsRepeated(keys, ENUM_GAME_KEY::DOWN)) {
        window.fMoveFocus(DIRECTION_DOWN);
        return true;
    }
    if (keys.fIsPushed(ENUM_GAME_KEY::UP, true) || repeat.fIsRepeated(keys, ENUM_GAME_KEY::UP)) {
        window.fMoveFocus(DIRECTION_UP);
        return true;
    }
    return false;
}

CStartMenu::SExtraEntry CStartMenu::extraEntry;

void CStartMenu::fSetExtraEntry(SExtraEntry entry) { extraEntry = std::move(entry); }

CStartMenu::CStartMenu() {
    background = CDrawData::fCreateDrawData(gImageManager->fGetImage("title_bg.jpg"));

    CSetupWindowInfo info;
    fSetupTitleMenuLook(info, fNewPoint(100.0, 310.0));
    info.fAddLabel("start", fTr("スタート"));
    // Offered once a finished game has left both files behind, whole and readable.
    if (fCheckReplayFiles().usable) info.fAddLabel("replay", fTr("リプレイ"));
    if (extraEntry.shown && extraEntry.shown()) info.fAddLabel(extraEntry.id, extraEntry.text());
    info.fAddLabel("quit", fTr("おわる"));
    mainWindow = fCreateWindow(info, std::nullopt, std::nullopt, fMakeTitleMenuFocusStyle());
    keyRepeat = fMakeMenuKeyRepeat();
}

CStartMenu::~CStartMenu() = default;

void CStartMenu::fUpdate() { mainWindow->fUpdate(); }

void CStartMenu::fProcessInput() {
    CKeyManagerBase& keys = *gKeyManager;
    keys.fUpdate();
    // Each action ends the frame's input: later keys are not asked, so their pushes
    // stay pending for the next frame.
    if (fMoveMenuFocus(*mainWindow, *keyRepeat, keys)) return;
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_Z, true)) {
        const std::string id = mainWindow->fGetFocusId();
        if (id == "start") {
            gCurrentScene = std::make_shared<CStage>(false);
        } else if (id == "replay") {
            // The files may have been damaged since the menu was built: the title stays.
            const SReplayFilesCheck replay = fCheckReplayFiles();
            if (replay.usable) {
                gCurrentScene = std::make_shared<CStage>(true);
            } else {
                fNotice(kReplayNotPlayable, replay.problem);
            }
        } else if (extraEntry.open && id == extraEntry.id) {
            gCurrentScene = extraEntry.open();
        } else if (id == "quit") {
            fRequestQuit();  // ends the game as closing its window does
        }
    }
}

void CStartMenu::fDraw() {
    background->fDraw(CPointT<double>(0.0, 0.0));
    mainWindow->fDraw();
}
