// morvane-replay: plays dat/replay/ headlessly and prints what the recorded game did.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"
#include "Headless.h"
#include "integrity/ReplayFiles.h"
#include "scenes/CStage.h"
#include "util/Define.h"

namespace {

constexpr const char* kUsage =
    "usage: morvane-replay [--dir DIR] [--timedemo] [--help]\n"
    "\n"
    "Replays the last finished game of Morvane from DIR/dat/replay/ (DIR defaults to\n"
    "the current folder, which must hold the game's dat/ folder) without a window or\n"
    "sound, and prints one line each: the seed, the number of frames in the key file,\n"
    "each stage's cleared and missed cars and longest combo, and the final score.\n"
    "\n"
    "  --dir DIR    read DIR/dat/ instead of ./dat/\n"
    "  --timedemo   also print how fast the replay ran, in frames per second\n"
    "  --help       show this text\n"
    "\n"
    "Exit status: 0 when the replay ran to game over, 1 when the files are missing or\n"
    "unreadable or the replay does not reach game over, 2 for a usage error.\n";

struct StageResult {
    int cleared = 0;
    int missed = 0;
    int longestCombo = 0;
};

int usageError(const std::string& text) {
    std::fprintf(stderr, "morvane-replay: %s\n%s", text.c_str(), kUsage);
    return 2;
}

int failure(const std::string& text) {
    std::fprintf(stderr, "morvane-replay: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    bool timedemo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--timedemo") {
            timedemo = true;
        } else if (a == "--dir") {
            if (i + 1 >= argc) return usageError("--dir needs a folder");
            dir = argv[++i];
        } else {
            return usageError("unknown argument '" + a + "'");
        }
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        return failure("cannot enter the folder '" + dir + "': " + std::strerror(errno));

    namespace fs = std::filesystem;
    // Missing, not a regular file, unreadable, a seed of other than 4 bytes: named.
    const SReplayFilesCheck files = fCheckReplayFiles();
    if (!files.usable) return failure(files.problem);
    std::error_code ec;
    const auto keyBytes = fs::file_size(CStage::kKeyFile, ec);
    if (ec) return failure(std::string("cannot read ") + CStage::kKeyFile + ": " + ec.message());
    const long long keyFrames = static_cast<long long>(keyBytes / 112);

    std::vector<StageResult> results;
    long long played = 0;
    int seed = 0;
    int finalScore = 0;
    bool gameOver = false;
    const auto t0 = std::chrono::steady_clock::now();
    try {
        fInitHeadlessServices();
        // As in the game: the menu builds the stage in its input step, and the stage's
        // first update runs in that same frame, before any key is read.
        auto stage = std::make_shared<CStage>(true);
        gCurrentScene = stage;
        seed = gRandom->fGetSeed();
        stage->fUpdate();
        // The key file ends with the confirmation of the last result window; a few more
        // frames than it holds are enough for any recording that reaches game over.
        const long long limit = keyFrames + 10;
        while (!stage->fIsGameOver() && played < limit) {
            stage->fProcessInput();
            const bool windowBefore = stage->fGetSubScene() != nullptr;
            // The result window takes the numbers as they stand before this update.
            const StageResult before{stage->fGetKillCount(), stage->fGetMissCount(),
                                     stage->fGetMaxCombo()};
            stage->fUpdate();
            if (!windowBefore && stage->fGetSubScene() != nullptr) results.push_back(before);
            ++played;
        }
        gameOver = stage->fIsGameOver();
        finalScore = stage->fGetScore();
        gCurrentScene.reset();
        stage.reset();
        fResetGlobals();
    } catch (const std::exception& e) {
        fResetGlobals();
        return failure(e.what());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("seed: %d\n", seed);
    std::printf("frames: %lld\n", keyFrames);
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("stage %zu: cleared %d missed %d longest combo %d\n", i + 1, results[i].cleared,
                    results[i].missed, results[i].longestCombo);
    std::printf("final score: %d\n", finalScore);
    if (timedemo)
        std::printf("speed: %.0f frames/s (%.0fx real time)\n", played / seconds,
                    played / seconds / 60.0);
    if (!gameOver) return failure("the replay ended before game over");
    return 0;
}
