// The records screen: the personal bests (rank, score, date) in a window of the game's
// toolkit; UP and DOWN move, Z plays the chosen game, C exports it as one file to share
// (records/ReplayExport.h), Z on the last entry, X or Escape goes back to the title.
// Shows the kept bests; the library is looked at again when the screen opens, and what
// changed is read and proven a part each frame, the table filling as entries are proven,
// with a line saying how far the checking is.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"
#include "gui/Overlay.h"
#include "gui/Window.h"
#include "records/Bests.h"
#include "records/KeptBests.h"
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
    // The bests shown: those ranked, and how many were left out as tampered.
    const std::vector<SLibraryEntry>& fGetRanked() const { return ranked; }
    size_t fGetRejectedCount() const { return view.rejected; }
    // False while entries are still read or proven.
    bool fIsComplete() const { return view.complete; }

private:
    void fTakeView(const SBestsView& next);

    std::string folder;
    std::vector<SLibraryEntry> ranked;  // as the window shows them
    SBestsView view;
    MainWindowPtr mainWindow;
    bool focusMoved = false;  // by the player, since the screen opened
    std::unique_ptr<CKeyRepeatManager> keyRepeat;
    DrawDataPtr background;
};

// Starts the replay of an entry as the current scene, its key stream unpacked in memory.
// Throws CError when it cannot be read.
void fPlayEntry(const SLibraryEntry& entry);
