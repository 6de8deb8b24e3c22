// Plays one whole normal game headlessly, from the title menu on, with a scripted player
// and leaves its recording (replay.dat, replay_key.dat) and its score in OUTDIR. Used once to make
// the golden replays of this folder:  record_golden careful|reckless|idle OUTDIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "GameMain.h"
#include "Headless.h"
#include "platform/fake/FakePlatform.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"

namespace fs = std::filesystem;

namespace {

constexpr int kZ = 0x2C, kX = 0x2D, kUp = 0xC8, kDown = 0xD0;

// The key a player of this style pushes in this frame, or 0.
class CPlayer {
public:
    explicit CPlayer(std::string style) : style(std::move(style)) {}

    int fChoose(const CStage& stage, long frame) {
        if (style == "idle") return 0;
        if (style == "reckless") {
            if (frame % 6 != 0) return 0;
            lcg = lcg * 1103515245u + 12345u;
            const int keys[] = {kUp, kDown, kX, kZ, kX, kDown};
            return keys[(lcg >> 16) % 6];
        }
        // Careful: meet the nearest car that can still be reached, in its lane and colour.
        const CMedrover& me = stage.fGetPlayer();
        const COtherCar* target = nullptr;
        for (const auto& car : stage.fGetOtherCars()) {
            const double x = car->position->fGetX();
            if (x < me.position->fGetX() + 60.0 || x > 640.0) continue;
            if (!target || x < target->position->fGetX()) target = car.get();
        }
        if (!target) return 0;
        if (target->lane != me.lane) return target->lane > me.lane ? kUp : kDown;
        if (target->color != me.color) return kX;
        return 0;
    }

private:
    std::string style;
    uint32_t lcg = 20261222u;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_golden careful|reckless|idle OUTDIR\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[2]);
    const fs::path work = fs::temp_directory_path() / ("morvane-record-" + std::string(argv[1]));
    fs::remove_all(work);
    fs::create_directories(work / "dat/replay");
    for (const char* part : {"image", "mask", "sound"})
        fs::create_directory_symlink(fs::path(MORVANE_DAT_DIR) / part, work / "dat" / part);
    fs::current_path(work);

    fInitHeadlessServices();
    // The way a person starts a game: the title menu, Z on "スタート".
    gCurrentScene = std::make_shared<CStartMenu>();
    std::shared_ptr<CStage> stage;
    CPlayer player(argv[1]);
    int held = 0;
    long windowFrames = 0;
    for (long frame = 0; !(stage && stage->fIsGameOver()); ++frame) {
        // A key is held for one frame and released for the next, so every push counts.
        if (held) {
            fake::setKey(held, false);
            held = 0;
        } else if (!stage) {
            held = frame == 2 ? kZ : 0;
        } else if (stage->fGetSubScene()) {
            if (++windowFrames == 35) held = kZ;
        } else {
            windowFrames = 0;
            held = player.fChoose(*stage, frame);
        }
        if (held) fake::setKey(held, true);
        // One frame of the main loop, less the drawing.
        std::shared_ptr<CScene> scene = gCurrentScene;
        scene->fProcessInput();
        scene = gCurrentScene;
        scene->fUpdate();
        if (!stage) stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    }
    const int score = stage->fGetScore();
    std::printf("%s: score %d\n", argv[1], score);
    stage.reset();
    fResetGlobals();
    fs::create_directories(out);
    // What the game itself scored: the verifier must come to the same.
    std::FILE* f = std::fopen((out / "played_score.txt").c_str(), "w");
    if (f) {
        std::fprintf(f, "%d\n", score);
        std::fclose(f);
    }
    for (const char* f : {"replay.dat", "replay_key.dat"})
        fs::copy_file(work / "dat/replay" / f, out / f, fs::copy_options::overwrite_existing);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return 0;
}
