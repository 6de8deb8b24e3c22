// The title menu: the title picture and a window of entries ("スタート", "リプレイ" once a
// game has been finished, "おわる"); UP and DOWN move the focus, Z chooses.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "GameMain.h"
#include "gui/Window.h"
#include "util/CDrawData.h"

class CKeyManagerBase;
class CKeyRepeatManager;
class CSetupWindowInfo;

// The title menu's window look, for every menu drawn over the title picture: the window
// at `at` in the menu font and colours, on its two frame layers (labels still to add),
// and its focus box.
void fSetupTitleMenuLook(CSetupWindowInfo& info, PointD at);
FocusBgInfoPtr fMakeTitleMenuFocusStyle();
// The menus' key repeat (UP and DOWN held), and the focus move it drives: answers true
// when UP or DOWN moved the focus this frame, which ends the frame's input.
std::unique_ptr<CKeyRepeatManager> fMakeMenuKeyRepeat();
bool fMoveMenuFocus(CMainWindow& window, CKeyRepeatManager& repeat, CKeyManagerBase& keys);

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

    // One more entry, just above "おわる", shown while shown() answers true when a menu
    // is built; choosing it makes open()'s scene current. The shipped menu has none.
    struct SExtraEntry {
        std::string id;
        std::function<std::string()> text;
        std::function<bool()> shown;
        std::function<std::shared_ptr<CScene>()> open;
    };
    static void fSetExtraEntry(SExtraEntry entry);

private:
    MainWindowPtr mainWindow;
    std::unique_ptr<CKeyRepeatManager> keyRepeat;
    DrawDataPtr background;

    static SExtraEntry extraEntry;
};
