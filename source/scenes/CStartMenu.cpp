#include "scenes/CStartMenu.h"

#include "gui/GuiHelper.h"
#include "lang/Text.h"
#include "integrity/Notice.h"
#include "integrity/ReplayFiles.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"

CStartMenu::SExtraEntry CStartMenu::extraEntry;

void CStartMenu::fSetExtraEntry(SExtraEntry entry) { extraEntry = std::move(entry); }

CStartMenu::CStartMenu() {
    background = CDrawData::fCreateDrawData(gImageManager->fGetImage("title_bg.jpg"));

    CSetupWindowInfo info;
    const unsigned int darkBrown = GetColor(67, 36, 18);
    info.fSetupUniform(fNewPoint(100.0, 310.0), gFontMenu, darkBrown, GetColor(208, 182, 166), 25,
                       20);
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window3_bg.png"), 20, 20, 20, 20, 200,
                        true);
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window3_waku.png"), 20, 20, 20, 20, 255,
                        true);
    info.fAddLabel("start", fTr("スタート"));
    // Offered once a finished game has left both files behind, whole and readable.
    if (fCheckReplayFiles().usable) info.fAddLabel("replay", fTr("リプレイ"));
    if (extraEntry.shown && extraEntry.shown()) info.fAddLabel(extraEntry.id, extraEntry.text());
    info.fAddLabel("quit", fTr("おわる"));

    // The focused entry: light text on an opaque dark brown box.
    auto focusStyle = std::make_shared<CFocusBgInfo>(true, true, darkBrown, darkBrown, 255, 255, 2);
    mainWindow = fCreateWindow(info, std::nullopt, std::nullopt, focusStyle);

    keyRepeat = std::make_unique<CKeyRepeatManager>();
    keyRepeat->fAddKey(ENUM_GAME_KEY::DOWN);
    keyRepeat->fAddKey(ENUM_GAME_KEY::UP);
}

CStartMenu::~CStartMenu() = default;

void CStartMenu::fUpdate() { mainWindow->fUpdate(); }

void CStartMenu::fProcessInput() {
    CKeyManagerBase& keys = *gKeyManager;
    keys.fUpdate();
    keyRepeat->fUpdate(keys);
    // Each action ends the frame's input: later keys are not asked, so their pushes
    // stay pending for the next frame.
    if (keys.fIsPushed(ENUM_GAME_KEY::DOWN, true) ||
        keyRepeat->fIsRepeated(keys, ENUM_GAME_KEY::DOWN)) {
        mainWindow->fMoveFocus(DIRECTION_DOWN);
        return;
    }
    if (keys.fIsPushed(ENUM_GAME_KEY::UP, true) ||
        keyRepeat->fIsRepeated(keys, ENUM_GAME_KEY::UP)) {
        mainWindow->fMoveFocus(DIRECTION_UP);
        return;
    }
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
