// The personal bests: the ten best entries of the replay library whose re-simulation
// proves their claims, by score (the earlier game first on a tie, then by name).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/Library.h"
#include "records/Proof.h"

inline constexpr size_t kBestCount = 10;

struct SBests {
    std::vector<SLibraryEntry> ranked;  // at most kBestCount, best first
    // Entries that would rank but whose re-simulation disproves them, with the reason, in
    // the order of their claims.
    std::vector<std::pair<SLibraryEntry, std::string>> rejected;
};

// The bests' order: the higher claimed score first, then the earlier date, then the name.
bool fComesBefore(const SLibraryEntry& a, const SLibraryEntry& b);

// Ranks entries as the bests do: in the order of their claimed scores each is proven
// (verdictOf answers "" when its claims hold, else why not) until ten pass.
using TVerdictOf = std::function<std::string(const SLibraryEntry&)>;
SBests fRankEntries(const std::vector<SLibraryEntry>& entries, const TVerdictOf& verdictOf);
// bests as fRankEntries made them, and one entry more with its verdict: afterwards bests
// is what fRankEntries makes of all the entries.
void fRankNewEntry(SBests& bests, const SLibraryEntry& entry, const std::string& verdict);

// fRankEntries a part at a time, each entry re-simulated (CEntryProof) unless its verdict
// is known already. The bests made so far are final as far as they go: entries are
// proven in the order they rank in, so each one ranked keeps its place.
class CRanking {
public:
    using TEntry = std::shared_ptr<const SLibraryEntry>;
    // known: a verdict known already, or nothing (the entry is then proven); learnt:
    // told each verdict a proof found. Either may be empty.
    using TKnownVerdict = std::function<std::optional<std::string>(const SLibraryEntry&)>;
    using TLearnt = std::function<void(const SLibraryEntry&, const std::string&)>;
    CRanking(std::vector<TEntry> entries, TKnownVerdict known, TLearnt learnt);
    ~CRanking();
    CRanking(const CRanking&) = delete;
    CRanking& operator=(const CRanking&) = delete;

    // Works until the bests are complete or the deadline has passed; true once complete.
    bool fWork(TDeadline deadline);
    bool fDone() const { return done; }
    const SBests& fBests() const { return bests; }
    // The bests, handed over once complete.
    SBests fTakeBests() { return std::move(bests); }
    // Entries looked at so far, and at most to look at.
    size_t fChecked() const { return next; }
    size_t fCount() const { return order.size(); }

private:
    std::vector<TEntry> order;  // by fComesBefore
    TKnownVerdict known;
    TLearnt learnt;
    size_t next = 0;
    std::unique_ptr<CEntryProof> proof;  // of order[next], when it takes more than a part
    SBests bests;
    bool done = false;
};

// fRankEntries with each entry re-simulated (entries sharing a stream once), at once.
SBests fBuildBests(const std::vector<SLibraryEntry>& entries);
// Rank (1..) of the named entry among the bests, 0 when it is not one of them.
int fRankOf(const SBests& bests, const std::string& name);
