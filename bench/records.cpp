// The records' costs that the player waits for, on the recording fake: proving one
// library entry (unpack its key stream, re-simulate the whole game, compare), keeping a
// finished game (compress + two atomic writes), a seek's re-simulation to the last
// frame of a game, and, in a library of 1,000 entries, a game over's rank and the opening
// of the records screen (each beside ranking by reading the whole library again).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameMain.h"
#include "Headless.h"
#include "records/Bests.h"
#include "records/KeptBests.h"
#include "records/Library.h"
#include "records/Proof.h"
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
        // Each time afresh: not the figures kept for a stream proven before.
        fForgetProvenStreams();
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

// A library of `count` copies of one golden game under their own names and dates, its
// bests already kept; answers the first entry, whose files the rank benchmarks copy.
SLibraryEntry fMakeLibrary(int count) {
    const SGameFigures figures =
        fSimulate((kGolden / "replay_key.dat").string(), (kGolden / "replay.dat").string());
    const SLibraryEntry first =
        fAddEntry(kLibraryFolder, (kGolden / "replay_key.dat").string(), figures);
    for (int i = 1; i < count; ++i) {
        const std::string name = std::string(kLibraryFolder) + "/copy" + std::to_string(i);
        fs::copy_file(first.metaPath, name + ".json");
        fs::copy_file(first.keysPath, name + ".keys.zst");
    }
    fLibraryBests(kLibraryFolder);
    return first;
}

// One more game kept in the library and ranked, as a game over does; rank: from the kept
// bests and the new entry (kept), or by reading and proving every entry again (reread).
void fRankNewGames(benchmark::State& state, bool reread) {
    CGameFolder folder(MORVANE_DAT_DIR);
    fInitHeadlessServices();
    const SLibraryEntry first = fMakeLibrary(1000);
    const auto keys = std::make_shared<const std::vector<unsigned char>>(fReadKeys(first));
    int n = 0;
    for (auto _ : state) {
        const SLibraryEntry e = fAddEntry(kLibraryFolder, *keys, first.claimed);
        ++n;
        int rank = 0;
        if (reread) {
            fForgetProvenStreams();
            rank = fRankOf(fBuildBests(fLoadLibrary(kLibraryFolder)), e.name);
        } else {
            fAddToLibraryBests(kLibraryFolder, e, keys);
            rank = fRankOf(*fWorkOnLibraryBests(kLibraryFolder, kNoDeadline).bests, e.name);
        }
        benchmark::DoNotOptimize(rank);
    }
    state.counters["games"] = n;
    fResetGlobals();
}
void BM_RankAtGameOver_Kept(benchmark::State& state) { fRankNewGames(state, false); }
void BM_RankAtGameOver_Reread(benchmark::State& state) { fRankNewGames(state, true); }
BENCHMARK(BM_RankAtGameOver_Kept)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RankAtGameOver_Reread)->Unit(benchmark::kMillisecond)->Iterations(50);

// Opening the records screen over an unchanged library of 1,000 entries: the kept bests
// (the folder listed and its files looked at) or the library read and ranked again.
void fOpenRecords(benchmark::State& state, bool reread) {
    CGameFolder folder(MORVANE_DAT_DIR);
    fInitHeadlessServices();
    fMakeLibrary(1000);
    for (auto _ : state) {
        if (reread) fForgetProvenStreams();
        const SBests bests =
            reread ? fBuildBests(fLoadLibrary(kLibraryFolder)) : fLibraryBests(kLibraryFolder);
        benchmark::DoNotOptimize(bests.ranked.size());
    }
    fResetGlobals();
}
void BM_OpenRecords_Kept(benchmark::State& state) { fOpenRecords(state, false); }
void BM_OpenRecords_Reread(benchmark::State& state) { fOpenRecords(state, true); }
BENCHMARK(BM_OpenRecords_Kept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRecords_Reread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
