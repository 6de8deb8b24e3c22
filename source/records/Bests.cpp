/*
 * Ranks entries by their claims and proves them from the highest claim down, so that work ends
 * once ten have held. The one order, fComesBefore, decides the sorting, where a later entry goes
 * in and what is cut after the tenth. CRanking makes the same walk in parts: next and a half-done
 * proof carry over from one fWork call to the following one, and fBuildBests runs it through
 * without a deadline.
 */
#include "records/Bests.h"

#include <algorithm>
#include <tuple>

bool fComesBefore(const SLibraryEntry& a, const SLibraryEntry& b) {
    // Only the scores are swapped between the sides, so the higher one sorts first: for a with 500
    // and b with 300 it compares 300 < 500, and a comes first.
    return std::tie(b.claimed.score, a.date, a.name) < std::tie(a.claimed.score, b.date, b.name);
}

namespace {

void fPlace(SBests& bests, const SLibraryEntry& entry, std::string verdict) {
    if (verdict.empty())
        bests.ranked.push_back(entry);
    else
        bests.rejected.emplace_back(entry, std::move(verdict));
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
        // Tested before verdictOf is called, so no verdict is asked for beyond the tenth ranked
        // entry.
        if (bests.ranked.size() >= kBestCount) break;
        fPlace(bests, *e, verdictOf(*e));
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
    // With a last score of 300, a rejected claim of 400 stays and one of 250 goes.
    std::erase_if(bests.rejected, [&](const auto& r) { return !fComesBefore(r.first, last); });
}

CRanking::CRanking(std::vector<TEntry> entries, TKnownVerdict knownVerdict, TLearnt learntVerdict)
    : order(std::move(entries)), known(std::move(knownVerdict)), learnt(std::move(learntVerdict)) {
    std::stable_sort(order.begin(), order.end(),
                     [](const TEntry& a, const TEntry& b) { return fComesBefore(*a, *b); });
}

CRanking::~CRanking() = default;

bool CRanking::fWork(TDeadline deadline) {
    while (!done) {
        if (next >= order.size() || bests.ranked.size() >= kBestCount) {
            done = true;
            break;
        }
        const SLibraryEntry& entry = *order[next];
        std::optional<std::string> verdict;
        // A proof under way means this entry had no known verdict, so it is not asked for again.
        if (proof == nullptr && known) verdict = known(entry);
        if (!verdict) {
            if (proof == nullptr) proof = std::make_unique<CEntryProof>(entry);
            // Out of time: proof and next stay as they are, and the next call resumes this entry.
            if (!proof->fWork(deadline)) return false;
            verdict = proof->fVerdict();
            proof.reset();
            if (learnt) learnt(entry, *verdict);
        }
        fPlace(bests, entry, std::move(*verdict));
        ++next;
        // Looked at after an entry is placed, so known verdicts cannot overrun the deadline by
        // more than one. done is still false here, even after the last entry; the next call sets
        // it.
        if (std::chrono::steady_clock::now() >= deadline) return done;
    }
    return true;
}

SBests fBuildBests(const std::vector<SLibraryEntry>& entries) {
    std::vector<CRanking::TEntry> shared;
    shared.reserve(entries.size());
    for (const SLibraryEntry& e : entries) shared.push_back(std::make_shared<SLibraryEntry>(e));
    CRanking ranking(std::move(shared), nullptr, nullptr);
    ranking.fWork(kNoDeadline);
    return ranking.fBests();
}

int fRankOf(const SBests& bests, const std::string& name) {
    for (size_t i = 0; i < bests.ranked.size(); ++i)
        if (bests.ranked[i].name == name) return static_cast<int>(i + 1);
    return 0;
}
