#include "records/GameRecorder.h"

#include <cstdio>
#include <exception>

#include "GameMain.h"
#include "records/Library.h"
#include "scenes/CStage.h"
#include "serialization/serializer.h"
#include "util/Define.h"

namespace {

struct SRecorder {
    std::string folder = kLibraryFolder;
    const CStage* stage = nullptr;  // the game whose stages are collected
    std::vector<SStageFigures> stages;
    std::optional<SFinishedGame> last;
    std::string entryKeyFile;  // the replay of a library entry: its unpacked key file
    std::string entryName;
    int observerId = 0;  // 0 while not installed
};

SRecorder& fRecorder() {
    static SRecorder recorder;
    return recorder;
}

int32_t fSeedInFile(const char* file) {
    int32_t seed = 0;
    Serializer in(file, FileMode::In);
    in.fSerialize(seed);
    return seed;
}

void fOnStageEnd(const CStage& stage) {
    if (fIsResimulating()) return;
    SRecorder& r = fRecorder();
    if (r.stage != &stage) {
        r.stage = &stage;
        r.stages.clear();
    }
    r.stages.push_back({stage.fGetKillCount(), stage.fGetMissCount(), stage.fGetMaxCombo()});
}

void fOnGameOver(const CStage& stage) {
    if (fIsResimulating()) return;
    SRecorder& r = fRecorder();
    SFinishedGame game;
    game.stage = &stage;
    game.replay = stage.fIsReplay();
    game.figures.score = stage.fGetScore();
    game.figures.stages = r.stage == &stage ? r.stages : std::vector<SStageFigures>{};
    game.figures.gameOver = true;
    game.figures.seed = gRandom != nullptr ? gRandom->fGetSeed() : 0;
    r.stage = nullptr;
    r.stages.clear();
    if (game.replay && !r.entryName.empty() && stage.fGetReplayKeyFile() == r.entryKeyFile) {
        try {
            game.entryName = r.entryName;
            game.rank = fRankOf(fBuildBests(fLoadLibrary(r.folder)), r.entryName);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "morvane: the bests could not be read: %s\n", e.what());
        }
    }
    if (!game.replay) {
        // Never fatal: the game and its last-game files stand without the library.
        try {
            // The key file now in place must be this game's own.
            if (fSeedInFile(CStage::kSeedFile) != game.figures.seed)
                throw CError("the replay files are not this game's");
            const SLibraryEntry entry = fAddEntry(r.folder, CStage::kKeyFile, game.figures);
            game.entryName = entry.name;
            game.figures.frames = entry.claimed.frames;
            game.rank = fRankOf(fBuildBests(fLoadLibrary(r.folder)), entry.name);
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

void fNoteEntryReplay(const std::string& keyFile, const std::string& entryName) {
    fRecorder().entryKeyFile = keyFile;
    fRecorder().entryName = entryName;
}
