#include "records/Bests.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The bests' order: the higher score first, then the earlier date, then the name.
bool fComesBefore(const SLibraryEntry& a, const SLibraryEntry& b) {
    return std::tie(b.claimed.score, a.date, a.name) < std::tie(a.claimed.score, b.date, b.name);
}

// Verdicts by entry, valid while the entry's two files keep their size and time.
struct SVerdictKey {
    std::string metaPath;
    uintmax_t metaSize, keysSize;
    fs::file_time_type metaTime, keysTime;
    // By tie, not by a defaulted <=>: the web build's standard library has no <=> for
    // std::string yet.
    bool operator<(const SVerdictKey& o) const {
        return std::tie(metaPath, metaSize, keysSize, metaTime, keysTime) <
               std::tie(o.metaPath, o.metaSize, o.keysSize, o.metaTime, o.keysTime);
    }
};

std::optional<SVerdictKey> fVerdictKey(const SLibraryEntry& e) {
    std::error_code ec;
    SVerdictKey key{e.metaPath, fs::file_size(e.metaPath, ec), 0, {}, {}};
    if (ec) return std::nullopt;
    key.keysSize = fs::file_size(e.keysPath, ec);
    if (ec) return std::nullopt;
    key.metaTime = fs::last_write_time(e.metaPath, ec);
    if (ec) return std::nullopt;
    key.keysTime = fs::last_write_time(e.keysPath, ec);
    if (ec) return std::nullopt;
    return key;
}

std::map<SVerdictKey, std::string>& fVerdicts() {
    static std::map<SVerdictKey, std::string> verdicts;
    return verdicts;
}

// What the library's entry files are: each one's size and time (ns), by name.
using TFolderState = std::map<std::string, std::pair<long long, long long>>;

bool fIsEntryFile(const std::string& name) {
    const auto endsWith = [&name](const std::string& end) {
        return name.size() >= end.size() &&
               name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return !name.empty() && name[0] != '.' && (endsWith(".json") || endsWith(".keys.zst"));
}

// One look at the file: a library of a thousand games is looked at in a few milliseconds.
void fNoteFile(TFolderState& state, const fs::path& path) {
    struct stat info {};
    const bool there = ::stat(path.c_str(), &info) == 0;
    const long long ns = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                         static_cast<long long>(info.st_mtim.tv_nsec);
    state[path.filename().string()] = {there ? static_cast<long long>(info.st_size) : -1,
                                       there ? ns : 0};
}

TFolderState fFolderState(const std::string& folder) {
    TFolderState state;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (fIsEntryFile(it->path().filename().string())) fNoteFile(state, it->path());
    }
    return state;
}

struct SKeptBests {
    std::string folder;  // absolute; "" before the first use
    TFolderState state;
    SBests bests;
};

SKeptBests& fKept() {
    static SKeptBests kept;
    return kept;
}

std::string fAbsolute(const std::string& folder) {
    std::error_code ec;
    const fs::path path = fs::absolute(folder, ec);
    return ec ? folder : path.lexically_normal().string();
}

}  // namespace

SBests fRankEntries(const std::vector<SLibraryEntry>& entries, const TVerdictOf& verdictOf) {
    std::vector<const SLibraryEntry*> order;
    for (const SLibraryEntry& e : entries) order.push_back(&e);
    std::stable_sort(
        order.begin(), order.end(),
        [](const SLibraryEntry* a, const SLibraryEntry* b) { return fComesBefore(*a, *b); });
    SBests bests;
    for (const SLibraryEntry* e : order) {
        if (bests.ranked.size() >= kBestCount) break;
        std::string verdict = verdictOf(*e);
        if (verdict.empty())
            bests.ranked.push_back(*e);
        else
            bests.rejected.emplace_back(*e, std::move(verdict));
    }
    return bests;
}

void fRankNewEntry(SBests& bests, const SLibraryEntry& entry, const std::string& verdict) {
    // With ten ranked, an entry after the tenth is never proven at all.
    if (bests.ranked.size() >= kBestCount && !fComesBefore(entry, bests.ranked.back())) return;
    if (!verdict.empty()) {
        const auto at = std::find_if(bests.rejected.begin(), bests.rejected.end(),
                                     [&](const auto& r) { return fComesBefore(entry, r.first); });
        bests.rejected.emplace(at, entry, verdict);
        return;
    }
    const auto at = std::find_if(bests.ranked.begin(), bests.ranked.end(),
                                 [&](const SLibraryEntry& r) { return fComesBefore(entry, r); });
    bests.ranked.insert(at, entry);
    if (bests.ranked.size() > kBestCount) bests.ranked.pop_back();
    if (bests.ranked.size() < kBestCount) return;
    // The proving now stops at the tenth: what comes after it is not reached.
    const SLibraryEntry& last = bests.ranked.back();
    std::erase_if(bests.rejected, [&](const auto& r) { return !fComesBefore(r.first, last); });
}

SBests fBuildBests(const std::vector<SLibraryEntry>& entries) {
    return fRankEntries(entries, [](const SLibraryEntry& e) {
        const auto key = fVerdictKey(e);
        if (key) {
            const auto known = fVerdicts().find(*key);
            if (known != fVerdicts().end()) return known->second;
        }
        std::string verdict = fVerifyEntry(e);
        if (key) fVerdicts()[*key] = verdict;
        return verdict;
    });
}

int fRankOf(const SBests& bests, const std::string& name) {
    for (size_t i = 0; i < bests.ranked.size(); ++i)
        if (bests.ranked[i].name == name) return static_cast<int>(i + 1);
    return 0;
}

const SBests& fLibraryBests(const std::string& folder) {
    SKeptBests& kept = fKept();
    const std::string absolute = fAbsolute(folder);
    TFolderState state = fFolderState(folder);
    if (kept.folder != absolute || kept.state != state) {
        kept.bests = fBuildBests(fLoadLibrary(folder));
        kept.folder = absolute;
        kept.state = std::move(state);
    }
    return kept.bests;
}

const SBests& fAddToLibraryBests(const std::string& folder, const SLibraryEntry& entry,
                                 const std::string& verdict) {
    // A later reading of the folder knows this verdict too.
    if (const auto key = fVerdictKey(entry)) fVerdicts()[*key] = verdict;
    SKeptBests& kept = fKept();
    // The first use reads the folder, which already holds the entry.
    if (kept.folder != fAbsolute(folder)) return fLibraryBests(folder);
    fRankNewEntry(kept.bests, entry, verdict);
    fNoteFile(kept.state, entry.metaPath);
    fNoteFile(kept.state, entry.keysPath);
    return kept.bests;
}
