// Makes a replay file of a recorded game the way the game does: the recording kept as a
// library entry with the figures its re-simulation gives, then exported. Used to make the
// replay file of this folder and the real-window tests' files:
//   make_replay_file GAME_DIR OUT   (GAME_DIR holds replay.dat and replay_key.dat)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "GameMain.h"
#include "Headless.h"
#include "records/Library.h"
#include "records/ReplayFile.h"
#include "records/ReplayRun.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_replay_file GAME_DIR OUT\n");
        return 2;
    }
    const fs::path game = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    const fs::path work =
        fs::temp_directory_path() / ("morvane-file-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "dat/replay");
    for (const char* part : {"image", "mask", "sound"})
        fs::create_directory_symlink(fs::path(MORVANE_DAT_DIR) / part, work / "dat" / part);
    fs::current_path(work);
    int code = 0;
    try {
        fInitHeadlessServices();
        const std::string keys = (game / "replay_key.dat").string();
        const SGameFigures figures = fSimulate(keys, (game / "replay.dat").string());
        fResetGlobals();
        const SLibraryEntry entry = fAddEntry("library", keys, figures);
        fExportEntry(entry, out.string());
        std::printf("%s: score %d, %lld frames\n", out.c_str(), figures.score,
                    static_cast<long long>(figures.frames));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_replay_file: %s\n", e.what());
        code = 1;
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return code;
}
