// The records' costs that the player waits for, on the recording fake: proving one
// library entry (unpack its key stream, re-simulate the whole game, compare), keeping a
// finished game (compress + two atomic writes), and a seek's re-simulation to the last
// frame of a game.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameMain.h"
#include "Headless.h"
#include "records/Library.h"
#include "records/ReplayRun.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(MORVANE_GOLDEN_DIR) / "reckless";

void BM_ProveEntry(benchmark::State& state) {
    CGameFolder folder(MORVANE_DAT_DIR);
    fInitHeadlessServices();
    const SGameFigures figures =
        fSimulate((kGolden / "replay_key.dat").string(), (kGolden / "replay.dat").string());
    const SLibraryEntry entry =
        fAddEntry(kLibraryFolder, (kGolden / "replay_key.dat").string(), figures);
    for (auto _ : state) {
        const std::string verdict = fVerifyEntry(entry);
        if (!verdict.empty()) state.SkipWithError(verdict.c_str());
    }
    fResetGlobals();
}
BENCHMARK(BM_ProveEntry)->Unit(benchmark::kMillisecond);

void BM_KeepGame(benchmark::State& state) {
    CGameFolder folder(MORVANE_DAT_DIR);
    SGameFigures figures;
    for (auto _ : state) {
        const SLibraryEntry e = fAddEntry("lib", (kGolden / "replay_key.dat").string(), figures);
        state.PauseTiming();
        state.counters["entry_bytes"] =
            static_cast<double>(fs::file_size(e.keysPath) + fs::file_size(e.metaPath));
        fs::remove(e.keysPath);
        fs::remove(e.metaPath);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeepGame)->Unit(benchmark::kMillisecond);

void BM_SeekToLastFrame(benchmark::State& state) {
    CGameFolder folder(MORVANE_DAT_DIR);
    fInitHeadlessServices();
    for (auto _ : state) {
        CReplayRun run((kGolden / "replay_key.dat").string(), (kGolden / "replay.dat").string());
        while (run.fFrame() < 6136) run.fStep();
        benchmark::DoNotOptimize(fStageHash(*run.fStage()));
    }
    fResetGlobals();
}
BENCHMARK(BM_SeekToLastFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
