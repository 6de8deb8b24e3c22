// morvane-replay: plays recorded games headlessly and prints what they did: the last
// finished game of dat/replay/, or the entries of the replay library, proven against
// the figures they claim.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameMain.h"
#include "Headless.h"
#include "integrity/ReplayFiles.h"
#include "os/Environment.h"
#include "os/Path.h"
#include "os/Printable.h"
#include "os/Signals.h"
#include "records/Bests.h"
#include "records/Library.h"
#include "records/Proof.h"
#include "records/ReplayFile.h"
#include "records/ReplayRun.h"
#include "scenes/CStage.h"
#include "util/DataHome.h"
#include "util/Define.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The exit statuses promised here are produced below: failure and fVerify return 1, and main maps
// usage errors to 2. Text and code have to change together.
constexpr const char* kDescription =
    "Replays the last finished game of Morvane from DIR/dat/replay/ without a window or\n"
    "sound, and prints one line each: the seed, the number of frames in the key file,\n"
    "each stage's cleared and missed cars and longest combo, and the final score.\n"
    "With --list or --verify it reads the replay library, DIR/dat/replay/library/;\n"
    "--verify also proves replay files (FILE.morvane), --export writes one.\n"
    "DIR defaults to the current folder, which must hold the game's dat/ folder; for the\n"
    "installed tool run elsewhere, to the installed game's folder ($XDG_DATA_HOME/morvane,\n"
    "on Windows %APPDATA%\\morvane).\n"
    "\n"
    "Exit status: 0 when the replay ran to game over (every named entry proven, with\n"
    "--verify), 1 when files are missing or unreadable, a replay does not reach game over\n"
    "or an entry does not re-simulate to its claims, 2 for a usage error.";

// Returns the exit status so that callers can report and leave in one statement. The text goes to
// stderr, which keeps it out of a JSON report on stdout.
int failure(const std::string& text) {
    std::fprintf(stderr, "morvane-replay: %s\n", os::fPrintable(text).c_str());
    return 1;
}

// JSON as printed: a file name that is not UTF-8 is shown with U+FFFD, never refused.
std::string fDump(const json& value) {
    return value.dump(2, ' ', false, json::error_handler_t::replace);
}

// Serves both the last-game report and the "replayed" part of --verify, so renaming a key changes
// the output of both.
json fFiguresToJson(const SGameFigures& f) {
    json stages = json::array();
    for (const SStageFigures& s : f.stages)
        stages.push_back(
            {{"cleared", s.cleared}, {"missed", s.missed}, {"longest_combo", s.longestCombo}});
    return {{"seed", f.seed},
            {"frames", f.frames},
            {"stages", stages},
            {"score", f.score},
            {"game_over", f.gameOver}};
}

// The installed tool reaches the install's dat/ from its own folder (PREFIX/bin to
// PREFIX/share/morvane/dat; on Windows the folder beside it); the build tree has none.
bool fIsInstalled() {
    // With the error code, is_directory answers false for a folder it can't examine instead of
    // throwing.
    const std::string self = os::fProgramFolder();
    std::error_code ec;
    return !self.empty() && fs::is_directory(os::fPathOf(self + "/" + MORVANE_PROGRAM_TO_DATA), ec);
}

// The installed game's working folder, set up as the launcher sets it up.
std::string fInstalledDataDir() {
    return fSetUpDataHome(os::fProgramFolder() + "/" + MORVANE_PROGRAM_TO_DATA);
}

// The last finished game: the verifier's original report.
int fReplayLastGame(bool timedemo, bool asJson) {
    // Missing, not a regular file, unreadable, too long, a seed of other than 4 bytes: named.
    const SReplayFilesCheck files = fCheckReplayFiles();
    // Tested before any service is started, so this way out needs no fResetGlobals.
    if (!files.usable) return failure(files.problem);

    SGameFigures result;
    // The clock also covers starting the services and resetting the globals, not the simulation
    // alone.
    const auto t0 = std::chrono::steady_clock::now();
    try {
        fInitHeadlessServices();
        result = fSimulate(CStage::kKeyFile, CStage::kSeedFile);
        fResetGlobals();
    } catch (const std::exception& e) {
        // Repeats the call from the normal path, so the globals are reset whether or not the
        // replay throws.
        fResetGlobals();
        return failure(e.what());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    if (asJson) {
        std::printf("%s\n", fDump(fFiguresToJson(result)).c_str());
    } else {
        std::printf("seed: %d\n", result.seed);
        std::printf("frames: %lld\n", static_cast<long long>(result.frames));
        for (size_t i = 0; i < result.stages.size(); ++i)
            std::printf("stage %zu: cleared %d missed %d longest combo %d\n", i + 1,
                        result.stages[i].cleared, result.stages[i].missed,
                        result.stages[i].longestCombo);
        std::printf("final score: %d\n", result.score);
    }
    // Real time is taken as 60 frames a second: 6000 frames in 2 seconds print as 3000 frames/s
    // and 50x.
    if (timedemo)
        std::printf("speed: %.0f frames/s (%.0fx real time)\n", result.frames / seconds,
                    result.frames / seconds / 60.0);
    // Comes after the printing on purpose: a replay that stops early still shows how far it got,
    // and then exits with 1.
    if (!result.gameOver) return failure("the replay ended before game over");
    return 0;
}

// One line an entry: the proven bests by rank, then the rest without one.
int fList(bool asJson) {
    fInitHeadlessServices();
    TDamagedEntries damaged;
    const std::vector<SLibraryEntry> entries = fLoadLibrary(kLibraryFolder, &damaged);
    // Damaged entries are only mentioned on stderr here; unlike in fVerify, they don't affect the
    // exit status.
    for (const auto& [path, why] : damaged)
        std::fprintf(stderr, "morvane-replay: skipping the replay library entry %s\n",
                     os::fPrintable(why).c_str());
    const SBests bests = fBuildBests(entries);
    json list = json::array();
    // Names already listed. The ranked and rejected passes fill it through add, and the last pass
    // uses it to print only what is left over.
    std::set<std::string> shown;
    // Rank 0 stands for no rank and appears as "-" or as null in JSON. An entry counts as proven
    // only with a rank and no problem, so the left-over ones say false without giving a reason.
    auto add = [&](const SLibraryEntry& e, int rank, const std::string& problem) {
        shown.insert(e.name);
        if (asJson) {
            list.push_back({{"rank", rank == 0 ? json(nullptr) : json(rank)},
                            {"score", e.claimed.score},
                            {"date", e.date},
                            {"path", e.metaPath},
                            {"proven", problem.empty() && rank != 0}});
            if (!problem.empty()) list.back()["problem"] = problem;
        } else {
            const std::string r = rank == 0 ? "-" : std::to_string(rank);
            // Names and dates come from the folder and the file: shown, never obeyed.
            std::printf("%3s %8d %s %s%s\n", r.c_str(), e.claimed.score,
                        os::fPrintable(e.date).c_str(), os::fPrintable(e.metaPath).c_str(),
                        problem.empty() ? "" : ("  TAMPERED: " + os::fPrintable(problem)).c_str());
        }
    };
    // Ranks start at 1, which leaves 0 free for entries without one.
    for (size_t i = 0; i < bests.ranked.size(); ++i)
        add(bests.ranked[i], static_cast<int>(i + 1), "");
    for (const auto& [e, why] : bests.rejected) add(e, 0, why);
    for (const SLibraryEntry& e : entries)
        if (shown.count(e.name) == 0) add(e, 0, "");
    if (asJson) std::printf("%s\n", fDump(list).c_str());
    fResetGlobals();
    return 0;
}

// One entry of the library as one replay file.
int fExport(const std::string& name, const std::string& file) {
    std::string error;
    const auto entry = fLoadEntry(name, kLibraryFolder, &error);
    if (!entry) return failure("cannot read the entry " + error);
    try {
        // Caught here and not in main, whose handler would also reset the globals; this path never
        // started the services.
        fExportEntry(*entry, file);
    } catch (const std::exception& e) {
        return failure(e.what());
    }
    std::printf("exported %s to %s\n", os::fPrintable(entry->metaPath).c_str(),
                os::fPrintable(file).c_str());
    return 0;
}

// Works in two rounds: replay files and names that can't be loaded are reported while the names
// are walked, and library entries are collected and simulated afterwards. Naming an entry and then
// a replay file therefore reports the file first.
int fVerify(const std::vector<std::string>& named, bool asJson) {
    fInitHeadlessServices();
    std::vector<SLibraryEntry> entries;
    int failures = 0;
    json list = json::array();
    // All results pass through here, which makes it the one place where failures are counted. An
    // empty problem means the entry was proven, and a null replayed leaves the figures out of the
    // JSON.
    auto report = [&](const std::string& path, const std::string& problem,
                      const SGameFigures* replayed) {
        if (!problem.empty()) ++failures;
        if (asJson) {
            json item = {{"path", path}, {"ok", problem.empty()}};
            if (!problem.empty()) item["problem"] = problem;
            if (replayed) item["replayed"] = fFiguresToJson(*replayed);
            list.push_back(item);
        } else if (problem.empty()) {
            std::printf("ok %s\n", os::fPrintable(path).c_str());
        } else {
            std::printf("FAILED %s: %s\n", os::fPrintable(path).c_str(),
                        os::fPrintable(problem).c_str());
        }
    };
    // True for an empty list as well as for one holding only empty strings, so --verify without a
    // name selects the whole library either way.
    const bool all =
        std::all_of(named.begin(), named.end(), [](const std::string& n) { return n.empty(); });
    if (all) {
        // Damaged ones are named, so that --verify fails them instead of passing over them.
        TDamagedEntries damaged;
        entries = fLoadLibrary(kLibraryFolder, &damaged);
        for (const auto& [path, why] : damaged) report(path, "unreadable: " + why, nullptr);
    } else {
        for (const std::string& name : named) {
            // An empty string beside real names selects nothing.
            if (name.empty()) continue;
            std::string error;
            // The form of the name decides: one that looks like a replay file is never looked up
            // in the library, even if it can't be read.
            if (fNamesReplayFile(name)) {
                const auto file = fReadReplayFile(name, &error);
                if (!file) {
                    report(name, error, nullptr);
                    continue;
                }
                SGameFigures replayed;
                // Uses the keys read from the file itself; library entries go through the overload
                // without them.
                const std::string problem = fVerifyEntry(file->entry, file->keys, &replayed);
                // Figures are passed on only if at least one frame was replayed; otherwise they
                // would be meaningless zeros.
                report(name, problem, replayed.frames > 0 ? &replayed : nullptr);
            } else if (auto e = fLoadEntry(name, kLibraryFolder, &error)) {
                entries.push_back(std::move(*e));
            } else {
                report(name, "unreadable: " + error, nullptr);
            }
        }
    }
    for (const SLibraryEntry& e : entries) {
        SGameFigures replayed;
        // One entry that fails does not stop the loop, so a single run names every entry that
        // doesn't hold up.
        const std::string problem = fVerifyEntry(e, &replayed);
        report(e.metaPath, problem, replayed.frames > 0 ? &replayed : nullptr);
    }
    if (asJson) std::printf("%s\n", fDump(list).c_str());
    // Damaged entries have already raised failures, so this line appears only when the library
    // yielded nothing at all.
    if (!asJson && entries.empty() && failures == 0 && all)
        std::printf("no entries in %s\n", kLibraryFolder);
    fResetGlobals();
    return failures == 0 ? 0 : 1;
}

}  // namespace

// Parses the options, makes file arguments absolute, enters the game's folder and then runs one
// command. The order matters: after the folder change, a relative path from the command line would
// point somewhere else.
int main(int argc, char** argv) {
    // Read by a program, the report goes out in blocks: Windows' C library would otherwise
    // hand each character to the system on its own (under wine, a round trip each).
    if (!os::fStandardOutputIsTerminal()) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    CLI::App app{kDescription, "morvane-replay"};
    std::string dir;
    bool timedemo = false;
    bool list = false;
    bool asJson = false;
    std::vector<std::string> verifyEntries;
    app.set_version_flag("--version", std::string("morvane-replay ") + MORVANE_VERSION);
    app.add_option("--dir", dir, "read DIR/dat/ instead of ./dat/")->type_name("DIR");
    app.add_flag("--timedemo", timedemo,
                 "also print how fast the replay ran, in frames per second");
    app.add_flag("--list", list, "list the library: rank, score, date, path (one line an entry)");
    // The option may stand alone without names, so its count, not the size of verifyEntries, tells
    // whether it was given.
    CLI::Option* verify =
        app.add_option("--verify", verifyEntries,
                       "re-simulate library entries (all when none is named) and check the "
                       "figures they claim")
            ->expected(0, -1)
            ->type_name("ENTRY");
    std::vector<std::string> exportArgs;
    // Exactly two values are required, so exportArgs holds either none or both, and a size of 2
    // serves as the test for the option.
    app.add_option("--export", exportArgs,
                   "write a library entry to FILE as one replay file, to share (FILE is "
                   "relative to the folder the tool was started in)")
        ->expected(2)
        ->type_name("ENTRY FILE");
    app.add_flag("--json", asJson, "print the summary as JSON");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version through the same exception, with exit code 0; its
        // various error codes are folded into 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // Files named on the command line are where the player stood, whatever --dir says.
    std::error_code ec;
    // Names of library entries stay as they are, because they are looked up in kLibraryFolder
    // after the folder change.
    for (std::string& name : verifyEntries)
        if (fNamesReplayFile(name)) name = os::fUtf8Of(fs::absolute(os::fPathOf(name), ec));
    if (exportArgs.size() == 2)
        exportArgs[1] = os::fUtf8Of(fs::absolute(os::fPathOf(exportArgs[1]), ec));

    // The installed tool, not run in a game's folder, checks the installed game's.
    std::error_code here;
    // An explicit --dir wins, then a dat folder in the current one; the installed game is the last
    // resort.
    if (dir.empty() && !fs::is_directory("dat", here) && fIsInstalled()) dir = fInstalledDataDir();
    // An empty dir means staying put, which counts as success.
    if (const int error = dir.empty() ? 0 : os::fChangeFolder(dir); error != 0)
        return failure("cannot enter the folder '" + dir + "': " + std::strerror(error));

    // If several commands are given, the first match wins: --list before --export before --verify.
    try {
        if (list) return fList(asJson);
        if (exportArgs.size() == 2) return fExport(exportArgs[0], exportArgs[1]);
        if (verify->count() > 0) return fVerify(verifyEntries, asJson);
    } catch (const std::exception& e) {
        // An exception may have left fList or fVerify before their own reset, so it is done here.
        fResetGlobals();
        return failure(e.what());
    }
    // Stands outside the try block because it catches the simulation's exceptions itself.
    return fReplayLastGame(timedemo, asJson);
}
