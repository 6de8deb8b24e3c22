// The records screen: the personal bests (rank, score, date) in a window of the game's
// toolkit; UP and DOWN move, Z plays the chosen game, C exports it as one file to share
// (records/ReplayExport.h), Z on the last entry, X or Escape goes back to the title.
// Shows the kept bests (read again only when the library changed).
#pragma once

#include <memory>
#include <string>

#include "GameMain.h"
#include "gui/Overlay.h"
#include "gui/Window.h"
#include "records/Bests.h"
#include "records/Library.h"
#include "util/CDrawData.h"

class CKeyRepeatManager;

// The records' panels, behind the bests' head lines and the game-over summary.
SPanelLook fRecordsPanel();

class CRecordsScene : public CScene {
public:
    explicit CRecordsScene(const std::string& folder = kLibraryFolder);
    ~CRecordsScene() override;

    void fUpdate() override;
    void fProcessInput() override;
    void fDraw() override;

    // Read-only views for tests.
    const CMainWindow& fGetWindow() const { return *mainWindow; }
    const SBests& fGetBests() const { return bests; }

private:
    SBests bests;
    MainWindowPtr mainWindow;
    std::unique_ptr<CKeyRepeatManager> keyRepeat;
    DrawDataPtr background;
};

// Starts the replay of an entry as the current scene, its key stream unpacked in memory.
// Throws CError when it cannot be read.
void fPlayEntry(const SLibraryEntry& entry);
