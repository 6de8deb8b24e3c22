#include "records/ReplayExport.h"

#include <filesystem>
#include <system_error>

#include "integrity/Notice.h"
#include "os/Printable.h"
#include "os/UserFolders.h"
#include "records/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostNamesTried = 100;

}  // namespace

std::string fExportName(const SLibraryEntry& entry) {
    std::string when;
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
    const std::string stem =
        name.substr(0, name.size() - fs::path(kReplayFileEnding).string().size());
    fs::path path = fs::path(into) / name;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(path, ec)) && n <= kMostNamesTried; ++n)
        path = fs::path(into) / (stem + "-" + std::to_string(n) + kReplayFileEnding);
    try {
        fExportEntry(entry, path.string());
    } catch (const std::exception& e) {
        fNotice("リプレイを書き出せませんでした", e.what());
        return "";
    }
    fNotice("リプレイをファイルに書き出しました", os::fPrintable(path.string()));
    return path.string();
}
