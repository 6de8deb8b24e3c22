/*
 * Builds the title scene, along with the window look, focus movement and scene switch that other
 * menus can share. The constructor assembles the window from fixed entries plus the registered
 * ones in extraEntries. Each frame's input is spent on a focus move or, failing that, on acting on
 * the focused entry's id, and control leaves by storing another scene in gCurrentScene. The
 * registered entries are static, so they outlast any one menu, and a change to them shows only in
 * a menu built afterwards.
 */
#include "scenes/CStartMenu.h"

#include <algorithm>
#include <utility>

#include "gui/GuiHelper.h"
#include "integrity/Notice.h"
#include "integrity/ReplayFiles.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"
#include "util/CImageManager.h"
#include "util/CSoundManager.h"

void fSetupTitleMenuLook(CSetupWindowInfo& info, PointD at) {
    fSetupTitleMenuLook(info, std::move(at), gFontMenu, 200);
}

void fSetupTitleMenuLook(CSetupWindowInfo& info, PointD at, int font, int fillAlpha) {
    info.fSetupUniform(std::move(at), font, GetColor(67, 36, 18), GetColor(208, 182, 166), 25, 20);
    // The fill goes in before the frame, and only the fill takes fillAlpha; the frame stays at
    // 255, so a faint window keeps a solid border.
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window3_bg.png"), 20, 20, 20, 20,
                        fillAlpha, true);
    info.fAddBackground(gImageManager->fGetImage("ui_parts/window3_waku.png"), 20, 20, 20, 20, 255,
                        true);
}

MainWindowPtr fMakeTitleLookFrame(int x, int y, int width, int height, int fillAlpha) {
    CSetupWindowInfo info;
    fSetupTitleMenuLook(info, fNewPoint(x, y), gFontMenu, fillAlpha);
    // With no labels to take a size from, every layer is given the caller's width and height
    // before the window is made from them.
    for (const WindowBgInfoPtr& layer : info.backgrounds) {
        layer->width = width;
        layer->height = height;
    }
    auto frame = std::make_shared<CMainWindow>(info.backgrounds);
    frame->fSetPosition(info.position);
    return frame;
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
    // The repeat state advances here, so call this once a frame, after the key manager's own
    // update. DOWN is tested first: when both keys are pushed, the focus moves down and UP is not
    // asked.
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

void fBackToTitle(std::initializer_list<ENUM_GAME_KEY> held) {
    fReturnTo(std::make_shared<CStartMenu>(), held);
}

void fReturnTo(std::shared_ptr<CScene> scene, std::initializer_list<ENUM_GAME_KEY> held) {
    // The local pointer keeps the sound manager alive up to the last line, whatever releasing the
    // old scene sets off.
    const std::shared_ptr<CSoundManager> sound = gSoundManager;
    gCurrentScene = std::move(scene);
    // The cast gives null for a replay's player and for an empty pointer alike; a live manager is
    // kept as it is.
    if (dynamic_cast<CKeyManager*>(gKeyManager.get()) == nullptr)
        gKeyManager = std::make_shared<CKeyManager>();
    // Latching must follow the replacement above, or the marks would be set on the manager being
    // discarded.
    for (const ENUM_GAME_KEY key : held) gKeyManager->pushLatch[static_cast<size_t>(key)] = true;
    sound->fStopAllSe();
}

std::vector<CStartMenu::SExtraEntry> CStartMenu::extraEntries;

// Replacing in place keeps the entry's position in the menu. The ids "start", "replay" and "quit"
// are matched first in fProcessInput, so an extra entry using one would never have its open()
// called.
void CStartMenu::fAddExtraEntry(SExtraEntry entry) {
    for (SExtraEntry& e : extraEntries) {
        if (e.id == entry.id) {
            e = std::move(entry);
            return;
        }
    }
    extraEntries.push_back(std::move(entry));
}

void CStartMenu::fRemoveExtraEntry(const std::string& id) {
    std::erase_if(extraEntries, [&id](const SExtraEntry& e) { return e.id == id; });
}

void CStartMenu::fClearExtraEntries() { extraEntries.clear(); }

CStartMenu::CStartMenu() {
    background = CDrawData::fCreateDrawData(gImageManager->fGetImage("title_bg.jpg"));

    CSetupWindowInfo info;
    fSetupTitleMenuLook(info, fNewPoint(100.0, 310.0));
    info.fAddLabel("start", fTr("スタート"));
    // Offered once a finished game has left both files behind, whole and readable.
    if (fCheckReplayFiles().usable) info.fAddLabel("replay", fTr("リプレイ"));
    for (const SExtraEntry& entry : extraEntries) {
        // shown may be empty but text is called unconditionally, so an entry must supply it. The
        // label keeps the wording returned here for the life of this menu.
        if (!entry.shown || entry.shown()) info.fAddLabel(entry.id, entry.text());
    }
    info.fAddLabel("quit", fTr("おわる"));
    mainWindow = fCreateWindow(info, std::nullopt, std::nullopt, fMakeTitleMenuFocusStyle());
    keyRepeat = fMakeMenuKeyRepeat();
}

CStartMenu::~CStartMenu() = default;

void CStartMenu::fUpdate() { mainWindow->fUpdate(); }

void CStartMenu::fProcessInput() {
    // This reference is good only until a choice is made: starting a replay puts another manager
    // in gKeyManager.
    CKeyManagerBase& keys = *gKeyManager;
    keys.fUpdate();
    // Each action ends the frame's input: later keys are not asked, so their pushes
    // stay pending for the next frame.
    if (fMoveMenuFocus(*mainWindow, *keyRepeat, keys)) return;
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_Z, true)) {
        const std::string id = mainWindow->fGetFocusId();
        if (id == "start") {
            // Storing a scene may release this menu, so no branch touches a member of the object
            // afterwards.
            gCurrentScene = std::make_shared<CStage>(false);
        } else if (id == "replay") {
            // The files may have been damaged since the menu was built: the title stays.
            const SReplayFilesCheck replay = fCheckReplayFiles();
            if (replay.usable) {
                gCurrentScene = std::make_shared<CStage>(true);
            } else {
                fNotice(kReplayNotPlayable, replay.pattern, replay.args);
            }
        } else if (id == "quit") {
            fRequestQuit();  // ends the game as closing its window does
        } else {
            for (const SExtraEntry& entry : extraEntries) {
                // An entry without open() leaves the menu as it is.
                if (entry.id != id || !entry.open) continue;
                gCurrentScene = entry.open();
                break;
            }
        }
    }
}

void CStartMenu::fDraw() {
    background->fDraw(CPointT<double>(0.0, 0.0));
    mainWindow->fDraw();
}
