#include "records/GameRecorder.h"

#include <cstdio>
#include <exception>

#include "records/Bests.h"
#include "records/KeptBests.h"
#include "records/Library.h"
#include "scenes/CStage.h"
#include "util/Define.h"

namespace {

struct SRecorder {
    std::string folder = kLibraryFolder;
    const CStage* stage = nullptr;  // the game whose stages are collected
    std::vector<SStageFigures> stages;
    std::optional<SFinishedGame> last;
    KeyStream entryKeys;  // the replay of a library entry: its key stream
    std::string entryName;
    int observerId = 0;  // 0 while not installed
};

SRecorder& fRecorder() {
    static SRecorder recorder;
    return recorder;
}

void fOnStageEnd(const CStage& stage) {
    if (fIsResimulating()) return;
    SRecorder& r = fRecorder();
    // A first stage starts a game's figures afresh: a new game may be made where a game
    // left unfinished lay, at the same address.
    if (r.stage != &stage || stage.fGetStageIndex() == 0) {
        r.stage = &stage;
        r.stages.clear();
    }
    r.stages.push_back({stage.fGetKillCount(), stage.fGetMissCount(), stage.fGetMaxCombo()});
}

// A normal game's entry; it is proven by re-simulating its stream in memory, and ranked,
// between the frames that follow.
void fKeep(SFinishedGame& game, const KeyStream& keys, const std::string& folder) {
    if (keys == nullptr) throw CError("it was not recorded to its end");
    const SLibraryEntry entry = fAddEntry(folder, *keys, game.figures);
    game.entryName = entry.name;
    game.figures.frames = entry.claimed.frames;
    fAddToLibraryBests(folder, entry, keys);
}

void fOnGameOver(const CStage& stage, const SGameOver& over) {
    if (fIsResimulating()) return;
    SRecorder& r = fRecorder();
    SFinishedGame game;
    game.stage = &stage;
    game.replay = stage.fIsReplay();
    game.figures.score = stage.fGetScore();
    game.figures.stages = r.stage == &stage ? r.stages : std::vector<SStageFigures>{};
    game.figures.gameOver = true;
    game.figures.seed = over.seed;
    r.stage = nullptr;
    r.stages.clear();
    const KeyStream& played = stage.fGetReplayInput().keys;
    if (game.replay && !r.entryName.empty() && played != nullptr && played == r.entryKeys)
        game.entryName = r.entryName;
    if (!game.replay) {
        // Never fatal: the game and its last-game files stand without the library.
        try {
            fKeep(game, over.keys, r.folder);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "morvane: the game was not kept in the replay library: %s\n",
                         e.what());
        }
    }
    r.last = game;
}

}  // namespace

void fInstallGameRecorder(const std::string& folder) {
    SRecorder& r = fRecorder();
    r.folder = folder;
    if (r.observerId == 0) r.observerId = CStage::fAddObserver({fOnStageEnd, fOnGameOver});
}

void fRemoveGameRecorder() {
    SRecorder& r = fRecorder();
    if (r.observerId != 0) CStage::fRemoveObserver(r.observerId);
    r.observerId = 0;
}

const std::optional<SFinishedGame>& fLastFinishedGame() { return fRecorder().last; }

bool fRankLastGame(TDeadline deadline) {
    SRecorder& r = fRecorder();
    if (!r.last || r.last->entryName.empty() || r.last->rankKnown) return true;
    const SBestsView view = fWorkOnLibraryBests(r.folder, deadline);
    if (!view.complete) return false;
    r.last->rank = fRankOf(*view.bests, r.last->entryName);
    r.last->rankKnown = true;
    return true;
}

void fNoteEntryReplay(const KeyStream& keys, const std::string& entryName) {
    fRecorder().entryKeys = keys;
    fRecorder().entryName = entryName;
}
