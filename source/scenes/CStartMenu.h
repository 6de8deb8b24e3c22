// The title menu: the title picture and a window of entries ("スタート", "リプレイ" once a
// game has been finished, "おわる"); UP and DOWN move the focus, Z chooses.
#pragma once

#include <memory>

#include "GameMain.h"
#include "gui/Window.h"
#include "util/CDrawData.h"

class CKeyRepeatManager;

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

private:
    MainWindowPtr mainWindow;
    std::unique_ptr<CKeyRepeatManager> keyRepeat;
    DrawDataPtr background;
};
