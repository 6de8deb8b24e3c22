/*
 * Writes a library entry out as a replay file in the given folder, or in the documents folder when
 * none is given. The name is built from the game's date and score, numbered when taken, and the
 * outcome is shown as a notice; an empty path returned means failure.
 */
#include "records/ReplayExport.h"

#include <filesystem>
#include <system_error>

#include "integrity/Notice.h"
#include "os/Path.h"
#include "os/Printable.h"
#include "os/UserFolders.h"
#include "records/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

// The plain name, then "-2" to "-100".
constexpr int kMostNamesTried = 100;

}  // namespace

std::string fExportName(const SLibraryEntry& entry) {
    std::string when;
    // The first 19 characters reach to the seconds: "2024-05-01T12:34:56" becomes
    // "20240501-123456".
    for (const char c : entry.date.substr(0, 19)) {
        if (c >= '0' && c <= '9') when += c;
        if (c == 'T') when += '-';
    }
    // A score below zero reads "minus..." rather than a double dash.
    const int64_t score = entry.claimed.score;
    const std::string points = score < 0 ? "minus" + std::to_string(-score) : std::to_string(score);
    return "morvane-" + when + "-" + points + kReplayFileEnding;
}

std::string fExportForPlayer(const SLibraryEntry& entry, const std::string& folder) {
    const std::string into = folder.empty() ? os::fDocumentsFolder() : folder;
    if (into.empty()) {
        fNotice("リプレイを書き出せませんでした", "no home folder to write it to");
        return "";
    }
    const std::string name = fExportName(entry);
    // Without the ending, so that a number goes before it.
    const std::string stem = name.substr(0, name.size() - std::string(kReplayFileEnding).size());
    // UTF-8 with "/" between the parts on every system, as the notice shows it.
    const std::string base = into.back() == '/' ? into : into + "/";
    std::string path = base + name;
    std::error_code ec;
    // symlink_status looks at a link itself, so a link to nothing also counts as a taken name.
    for (int n = 2; fs::exists(fs::symlink_status(os::fPathOf(path), ec)) && n <= kMostNamesTried;
         ++n)
        path = base + stem + "-" + std::to_string(n) + kReplayFileEnding;
    try {
        fExportEntry(entry, path);
    } catch (const std::exception& e) {
        fNotice("リプレイを書き出せませんでした", e.what());
        return "";
    }
    fNotice("リプレイをファイルに書き出しました", os::fPrintable(path));
    return path;
}
