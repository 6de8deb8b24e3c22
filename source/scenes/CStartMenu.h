// The title menu: the title picture and a window of entries ("スタート", "リプレイ" once a
// game has been finished, "おわる"); UP and DOWN move the focus, Z chooses.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"
#include "gui/Window.h"
#include "util/CDrawData.h"
#include "util/CKeyManager.h"

class CKeyManagerBase;
class CKeyRepeatManager;
class CSetupWindowInfo;

// The title menu's window look, for every menu of the game's own (over the title picture,
// or centred over a held scene): the window at `at` in the menu font and colours (or the
// font given), on its two frame layers, the fill at fillAlpha (labels still to add); and
// its focus box.
void fSetupTitleMenuLook(CSetupWindowInfo& info, PointD at);
void fSetupTitleMenuLook(CSetupWindowInfo& info, PointD at, int font, int fillAlpha);
FocusBgInfoPtr fMakeTitleMenuFocusStyle();
// A frame of that look without labels, for a screen that lays out its own text.
MainWindowPtr fMakeTitleLookFrame(int x, int y, int width, int height, int fillAlpha);
// The menus' key repeat (UP and DOWN held), and the focus move it drives: answers true
// when UP or DOWN moved the focus this frame, which ends the frame's input.
std::unique_ptr<CKeyRepeatManager> fMakeMenuKeyRepeat();
bool fMoveMenuFocus(CMainWindow& window, CKeyRepeatManager& repeat, CKeyManagerBase& keys);

// The one way back to the title: a new title menu becomes the current scene, a replay's
// key player gives way to a fresh live key manager, the keys held count as already
// pushed (the menu must not take the push that led here), and every effect stops.
// Storing the menu may release the scene that calls this: callers use only locals after.
void fBackToTitle(std::initializer_list<ENUM_GAME_KEY> held = {ENUM_GAME_KEY::KEY_Z});
// The same way back to another menu scene (the records screen a replay was started from).
void fReturnTo(std::shared_ptr<CScene> scene, std::initializer_list<ENUM_GAME_KEY> held);

class CStartMenu : public CScene {
public:
    // Builds the window; does not use the key manager (the start-up makes it later).
    CStartMenu();
    ~CStartMenu() override;

    void fUpdate() override;
    void fProcessInput() override;
    void fDraw() override;

    // Read-only view for tests.
    const CMainWindow& fGetWindow() const { return *mainWindow; }

    // An entry of the shell's between "リプレイ" and "おわる" (the records screen, once the
    // library holds a game): shown while shown() answers true when a menu is built (none:
    // always); choosing it makes open()'s scene current. Entries show in the order added.
    struct SExtraEntry {
        std::string id;
        std::function<std::string()> text;
        std::function<bool()> shown;
        std::function<std::shared_ptr<CScene>()> open;
    };
    // Adds the entry, or replaces the one with its id in place.
    static void fAddExtraEntry(SExtraEntry entry);
    static void fRemoveExtraEntry(const std::string& id);
    static void fClearExtraEntries();

private:
    MainWindowPtr mainWindow;
    std::unique_ptr<CKeyRepeatManager> keyRepeat;
    DrawDataPtr background;

    static std::vector<SExtraEntry> extraEntries;
};
