// The personal bests: the ten best entries of the replay library whose re-simulation
// proves their claims, by score (the earlier game first on a tie, then by name).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "records/Library.h"

inline constexpr size_t kBestCount = 10;

struct SBests {
    std::vector<SLibraryEntry> ranked;  // at most kBestCount, best first
    // Entries that would rank but whose re-simulation disproves them, with the reason, in
    // the order of their claims.
    std::vector<std::pair<SLibraryEntry, std::string>> rejected;
};

// Ranks entries as the bests do: in the order of their claimed scores each is proven
// (verdictOf answers "" when its claims hold, else why not) until ten pass.
using TVerdictOf = std::function<std::string(const SLibraryEntry&)>;
SBests fRankEntries(const std::vector<SLibraryEntry>& entries, const TVerdictOf& verdictOf);
// bests as fRankEntries made them, and one entry more with its verdict: afterwards bests
// is what fRankEntries makes of all the entries.
void fRankNewEntry(SBests& bests, const SLibraryEntry& entry, const std::string& verdict);

// fRankEntries with each entry re-simulated; each verdict is kept for the process's life
// while the entry's files are unchanged.
SBests fBuildBests(const std::vector<SLibraryEntry>& entries);
// Rank (1..) of the named entry among the bests, 0 when it is not one of them.
int fRankOf(const SBests& bests, const std::string& name);

// The bests of the library in folder, kept between calls: read and proven on first use,
// and again only when the folder's entry files changed since (by name, size and time).
const SBests& fLibraryBests(const std::string& folder);
// A game the recorder has just kept, with the verdict of its re-simulation in memory:
// the kept bests take it in without reading the folder again. Answers them.
const SBests& fAddToLibraryBests(const std::string& folder, const SLibraryEntry& entry,
                                 const std::string& verdict);
