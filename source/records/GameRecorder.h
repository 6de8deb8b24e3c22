// Keeps every finished normal game in the replay library, as a stage observer: each
// stage's figures as its result window shows them, then, at game over, the entry made
// from the key stream and seed the game hands over (no replay file is read back), and
// its rank from the kept bests, known once they are (proven between frames).
#pragma once

#include <optional>
#include <string>

#include "records/ReplayRun.h"
#include "util/CKeyManager.h"

// The last game over seen in this run, for the game-over summary.
struct SFinishedGame {
    const void* stage = nullptr;  // which stage it was (not to be followed)
    bool replay = false;
    SGameFigures figures;
    std::string entryName;   // the library entry it is ("" for none)
    bool rankKnown = false;  // the bests are proven as far as its rank needs
    int rank = 0;            // among the bests, 0 when not one of them (once known)
};

// Adds the recorder as a stage observer (once is enough; again only changes the folder).
// Entries go to folder. fRemoveGameRecorder takes it away again.
void fInstallGameRecorder(const std::string& folder);
void fRemoveGameRecorder();
// The last game over, if any; its stage pointer tells which game it was.
const std::optional<SFinishedGame>& fLastFinishedGame();
// Works on the bests until the deadline while the last game's rank is not known yet;
// answers whether it is known now (true for a game that is no entry).
bool fRankLastGame(TDeadline deadline);
// Tells which library entry a replay of this key stream plays, so that its game over
// shows the entry's rank.
void fNoteEntryReplay(const KeyStream& keys, const std::string& entryName);
