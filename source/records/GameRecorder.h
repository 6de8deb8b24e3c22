// Keeps every finished normal game in the replay library, through the stage's observer:
// each stage's figures as its result window shows them, then, at game over, the entry.
#pragma once

#include <optional>
#include <string>

#include "records/ReplayRun.h"

// The last game over seen in this run, for the game-over summary.
struct SFinishedGame {
    const void* stage = nullptr;  // which stage it was (not to be followed)
    bool replay = false;
    SGameFigures figures;
    std::string entryName;  // the library entry it is ("" for none)
    int rank = 0;           // among the bests, 0 when not one of them
};

// Adds the recorder as a stage observer (once is enough; again only changes the folder).
// Entries go to folder. fRemoveGameRecorder takes it away again.
void fInstallGameRecorder(const std::string& folder);
void fRemoveGameRecorder();
// The last game over, if any; its stage pointer tells which game it was.
const std::optional<SFinishedGame>& fLastFinishedGame();
// Tells which library entry the replay of this key file plays, so that its game over
// shows the entry's rank.
void fNoteEntryReplay(const std::string& keyFile, const std::string& entryName);
