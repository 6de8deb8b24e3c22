// Plays COUNT whole normal games headlessly, from the title menu on, each with its own
// seed and its own player, and keeps each in the replay library of OUTDIR/dat/replay/
// as the game itself keeps it (the recorder, a key stream and its metadata):
//   make_corpus COUNT OUTDIR
// The players: the autopilot of the play tests, random keys, and the autopilot with
// random keys among its own, so the corpus holds clean runs, crashes and escapes alike.
// The same COUNT makes the same games (the dates aside).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GameMain.h"
#include "Headless.h"
#include "support/PlayWorld.h"
#include "platform/fake/FakePlatform.h"
#include "records/GameRecorder.h"
#include "records/Library.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"

namespace fs = std::filesystem;

namespace {

// A generator of the players' own keys (never the game's generator).
class CKeys {
public:
    explicit CKeys(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    uint32_t fNext() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }

private:
    uint32_t state;
};

// The seed of game n: spread over the whole range, negative ones included.
int32_t fSeedOf(int n) {
    uint64_t z = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(n + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<int32_t>(static_cast<uint32_t>(z ^ (z >> 31)));
}

// One frame of a player: 0 the autopilot, 1 random keys, 2 the autopilot with random
// keys among its own. The result windows are confirmed as the autopilot does.
void fPlayFrame(int style, const CStage& stage, play::CAutoPilot& pilot, CKeys& keys) {
    if (style != 1 || stage.fGetSubScene() != nullptr) {
        pilot.fPlan(stage);
    } else {
        fake::releaseAllKeys();
    }
    if (style == 0 || stage.fGetSubScene() != nullptr) return;
    const uint32_t roll = keys.fNext();
    if (roll % (style == 1 ? 5 : 23) != 0) return;
    constexpr int kChoices[] = {play::kScanUp, play::kScanDown, play::kScanX, play::kScanZ};
    fake::setKey(kChoices[(roll >> 4) % 4], true);
}

// One whole game from the title menu to its game over (the recorder keeps it).
void fPlayGame(int n) {
    fake::releaseAllKeys();
    gRandom = std::make_shared<CRandom>(fSeedOf(n));
    gCurrentScene = std::make_shared<CStartMenu>();
    std::shared_ptr<CStage> stage;
    play::CAutoPilot pilot;
    CKeys keys(static_cast<uint32_t>(n));
    for (long frame = 0; !(stage && stage->fIsGameOver()); ++frame) {
        if (stage) {
            fPlayFrame(n % 3, *stage, pilot, keys);
        } else {
            fake::releaseAllKeys();
            if (frame == 2) fake::setKey(play::kScanZ, true);  // "スタート"
        }
        play::fRunFrame();
        if (!stage) stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    }
    gCurrentScene.reset();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: make_corpus COUNT OUTDIR\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    fs::remove_all(out);
    fs::create_directories(out / "dat/replay");
    for (const char* part : {"image", "mask", "sound"})
        fs::create_directory_symlink(fs::path(MORVANE_DAT_DIR) / part, out / "dat" / part);
    fs::current_path(out);

    fInitHeadlessServices();
    fInstallGameRecorder(kLibraryFolder);
    for (int n = 0; n < count; ++n) fPlayGame(n);
    fRemoveGameRecorder();
    fResetGlobals();
    // The last game's own files are not the corpus: the library is.
    for (const char* file : {CStage::kKeyFile, CStage::kSeedFile}) fs::remove(file);
    std::printf("%d games in %s\n", count, (out / kLibraryFolder).c_str());
    return 0;
}
