#include "records/KeptBests.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "os/Path.h"
#include "os/Printable.h"
#include "os/UntrustedFile.h"

namespace fs = std::filesystem;

namespace {

// One entry's two files as last looked at, and what was made of them.
struct SKnown {
    os::SFileStamp meta, keys;
    CRanking::TEntry entry;              // null: damaged (said once, when read)
    std::optional<std::string> verdict;  // once proven
};

// A game just kept, proven from its stream in memory.
struct SAdded {
    SLibraryEntry entry;
    std::unique_ptr<CEntryProof> proof;
};

enum class EPhase {
    Idle,      // nothing to do: the bests are complete
    List,      // the folder's names to be read
    Look,      // each name's files looked at, changed ones read
    ProveNew,  // the games just kept proven
    Rank,      // the entries that would rank proven in turn
};

struct SKeeper {
    std::string folder;  // absolute; "" before the first use
    std::string path;    // as the caller names it, for the entries' paths
    std::map<std::string, SKnown> known;
    SBests bests;  // the last complete ones
    bool complete = false;
    uint64_t generation = 1;
    EPhase phase = EPhase::Idle;
    bool recheck = false;
    // The look under way: the folder read a part at a time, with the stamps of its entry
    // files as the listing gives them, then each name looked at.
    std::unique_ptr<os::CFolderStamps> listing;
    std::map<std::string, os::SFileStamp> listed;  // by file name
    std::vector<std::string> names;
    size_t nextName = 0;
    std::map<std::string, SKnown> fresh;
    bool changed = false;
    // Games just kept; ranked one by one into complete bests unless all must be ranked.
    std::vector<SAdded> added;
    bool rankAll = false;
    std::unique_ptr<CRanking> ranking;
    size_t partialRanked = 0;  // ranked entries of the partial bests the last view showed
};

SKeeper& fKeeper() {
    static SKeeper keeper;
    return keeper;
}

std::string fAbsolute(const std::string& folder) {
    std::error_code ec;
    const fs::path path = fs::absolute(os::fPathOf(folder), ec);
    return ec ? folder : os::fUtf8Of(path.lexically_normal());
}

bool fPastDeadline(TDeadline deadline) { return std::chrono::steady_clock::now() >= deadline; }

// The stamps of a name's two files as the last listing gave them (a file it did not
// list is looked at now).
SKnown fLookAt(const SKeeper& k, const std::string& name) {
    const auto stamp = [&k](const std::string& file, const std::string& path) {
        const auto it = k.listed.find(file);
        return it != k.listed.end() ? it->second : os::fStampOf(path);
    };
    SKnown now;
    now.meta = stamp(name + kEntryMetaEnding, fMetaPath(k.path, name));
    now.keys = stamp(name + kEntryKeysEnding, fKeysPath(k.path, name));
    return now;
}

// The same from the files themselves, for an entry just written.
SKnown fLookAtNow(const SKeeper& k, const std::string& name) {
    SKnown now;
    now.meta = os::fStampOf(fMetaPath(k.path, name));
    now.keys = os::fStampOf(fKeysPath(k.path, name));
    return now;
}

bool fEndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Reads the entry of a name whose files are new or changed since the last look.
void fRead(SKeeper& k, const std::string& name, SKnown& now) {
    std::string error;
    if (auto entry = fLoadEntry(fMetaPath(k.path, name), k.path, &error))
        now.entry = std::make_shared<const SLibraryEntry>(std::move(*entry));
    else
        std::fprintf(stderr, "morvane: skipping the replay library entry %s\n",
                     os::fPrintable(error).c_str());
    k.changed = true;
}

// The folder's entry names, a part at a time; then sorted, as fLibraryNames gives them.
void fList(SKeeper& k, TDeadline deadline) {
    if (k.listing == nullptr) {
        k.names.clear();
        k.listed.clear();
        k.listing = std::make_unique<os::CFolderStamps>(k.path);
    }
    std::string file;
    for (int n = 1; k.listing->fNext(file); ++n) {
        std::string name = fEntryNameOf(file);
        if (!name.empty()) k.names.push_back(std::move(name));
        if (file[0] != '.' &&
            (fEndsWith(file, kEntryMetaEnding) || fEndsWith(file, kEntryKeysEnding)))
            k.listed[file] = k.listing->fStamp();
        if (n % 64 == 0 && fPastDeadline(deadline)) return;
    }
    k.listing.reset();
    std::sort(k.names.begin(), k.names.end());
    k.nextName = 0;
    k.fresh.clear();
    k.changed = false;
    k.phase = EPhase::Look;
}

void fStartRanking(SKeeper& k) {
    std::vector<CRanking::TEntry> entries;
    entries.reserve(k.known.size());
    for (const auto& [name, known] : k.known)
        if (known.entry) entries.push_back(known.entry);
    auto verdictOf = [&k](const SLibraryEntry& e) -> std::optional<std::string> {
        const auto it = k.known.find(e.name);
        return it != k.known.end() ? it->second.verdict : std::nullopt;
    };
    auto learnt = [&k](const SLibraryEntry& e, const std::string& verdict) {
        const auto it = k.known.find(e.name);
        if (it != k.known.end()) it->second.verdict = verdict;
    };
    k.ranking = std::make_unique<CRanking>(std::move(entries), verdictOf, learnt);
    k.partialRanked = 0;
    k.phase = EPhase::Rank;
}

void fLook(SKeeper& k, TDeadline deadline) {
    while (k.nextName < k.names.size()) {
        const std::string& name = k.names[k.nextName++];
        SKnown now = fLookAt(k, name);
        const auto before = k.known.find(name);
        if (before != k.known.end() && before->second.meta == now.meta &&
            before->second.keys == now.keys) {
            now = std::move(before->second);
        } else {
            fRead(k, name, now);
        }
        k.fresh[name] = std::move(now);
        if (fPastDeadline(deadline)) return;
    }
    if (k.fresh.size() != k.known.size()) k.changed = true;  // some are gone
    k.known = std::move(k.fresh);
    k.fresh.clear();
    if (k.changed || !k.complete) k.rankAll = true;
    if (!k.added.empty())
        k.phase = EPhase::ProveNew;
    else if (k.rankAll)
        fStartRanking(k);
    else
        k.phase = EPhase::Idle;
}

void fProveNew(SKeeper& k, TDeadline deadline) {
    while (!k.added.empty()) {
        SAdded& added = k.added.front();
        if (!added.proof->fWork(deadline)) return;
        const std::string& verdict = added.proof->fVerdict();
        const auto it = k.known.find(added.entry.name);
        if (it != k.known.end()) it->second.verdict = verdict;
        if (!k.rankAll) {
            fRankNewEntry(k.bests, added.entry, verdict);
            ++k.generation;
        }
        k.added.erase(k.added.begin());
        if (fPastDeadline(deadline)) return;
    }
    if (k.rankAll)
        fStartRanking(k);
    else
        k.phase = EPhase::Idle;
}

void fRank(SKeeper& k, TDeadline deadline) {
    if (!k.ranking->fWork(deadline)) return;
    k.bests = k.ranking->fTakeBests();
    k.ranking.reset();
    k.complete = true;
    k.rankAll = false;
    ++k.generation;
    k.phase = EPhase::Idle;
}

// One part of the work of the phase in hand.
void fStep(SKeeper& k, TDeadline deadline) {
    switch (k.phase) {
        case EPhase::Idle:
            return;
        case EPhase::List:
            fList(k, deadline);
            return;
        case EPhase::Look:
            fLook(k, deadline);
            return;
        case EPhase::ProveNew:
            fProveNew(k, deadline);
            return;
        case EPhase::Rank:
            fRank(k, deadline);
            return;
    }
}

SBestsView fView(SKeeper& k) {
    SBestsView view;
    view.complete = k.complete && k.phase == EPhase::Idle;
    view.bests = &k.bests;
    if (!k.complete && k.ranking != nullptr) {
        // The first bests of the folder, shown as they fill: a new table for each one
        // ranked (the count of those rejected is read as it grows).
        const SBests& partial = k.ranking->fBests();
        if (partial.ranked.size() != k.partialRanked) ++k.generation;
        k.partialRanked = partial.ranked.size();
        view.bests = &partial;
    }
    if (k.phase == EPhase::Look) {
        view.checked = k.nextName;
        view.total = k.names.size();
    } else if (k.phase == EPhase::Rank) {
        view.checked = k.ranking->fChecked();
        view.total = k.ranking->fCount();
    }
    view.generation = k.generation;
    view.rejected = view.bests->rejected.size();
    return view;
}

// The keeper of this folder, started afresh when it is another than the last.
SKeeper& fKeeperOf(const std::string& folder) {
    SKeeper& k = fKeeper();
    const std::string absolute = fAbsolute(folder);
    if (k.folder != absolute) {
        const uint64_t generation = k.generation + 1;
        k = SKeeper{};
        k.generation = generation;
        k.folder = absolute;
        k.path = folder;
        k.phase = EPhase::List;
    }
    return k;
}

}  // namespace

void fRecheckLibraryBests(const std::string& folder) { fKeeperOf(folder).recheck = true; }

SBestsView fWorkOnLibraryBests(const std::string& folder, TDeadline deadline) {
    SKeeper& k = fKeeperOf(folder);
    if (k.recheck) {
        // Whatever was under way started from an older look.
        k.recheck = false;
        k.ranking.reset();
        k.listing.reset();
        k.phase = EPhase::List;
    }
    do {
        fStep(k, deadline);
    } while (k.phase != EPhase::Idle && !fPastDeadline(deadline));
    return fView(k);
}

const SBests& fLibraryBests(const std::string& folder) {
    fRecheckLibraryBests(folder);
    return *fWorkOnLibraryBests(folder, kNoDeadline).bests;
}

void fAddToLibraryBests(const std::string& folder, const SLibraryEntry& entry,
                        const KeyStream& keys) {
    SKeeper& k = fKeeperOf(folder);
    k.added.push_back(SAdded{entry, std::make_unique<CEntryProof>(entry, keys)});
    if (k.phase == EPhase::Idle && k.complete && !k.recheck) {
        // Into the complete bests as ranking the folder again would place it.
        SKnown& known = k.known[entry.name];
        known = fLookAtNow(k, entry.name);
        known.entry = std::make_shared<const SLibraryEntry>(entry);
        k.phase = EPhase::ProveNew;
        return;
    }
    // Work is under way from an older look (or none was done): the folder is looked at
    // again, the new entry with it, and everything ranked.
    k.ranking.reset();
    k.listing.reset();
    k.rankAll = true;
    k.phase = EPhase::List;
}
