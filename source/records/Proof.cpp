/*
 * Proves an entry in phases: the packed stream is read, unpacked, simulated from the claimed seed,
 * and the resulting figures are compared with the claim. fWork repeats fStep until the phase is
 * Done or the deadline passes, and turns exceptions into the verdict. Outcomes of streams read
 * from files go into one process-wide map, looked up before unpacking, so a known stream goes from
 * Read straight to Done.
 */
#include "records/Proof.h"

#include <map>
#include <tuple>
#include <utility>

#include "os/Printable.h"
#include "records/PackedKeys.h"
#include "records/StreamKey.h"

namespace {

// The figures mean something only while failure is empty; a refused stream is kept with default
// ones.
struct SReplayedStream {
    std::string failure;  // "" when it played
    SGameFigures figures;
};

std::map<CEntryProof::SStreamId, SReplayedStream>& fReplayedStreams() {
    static std::map<CEntryProof::SStreamId, SReplayedStream> streams;
    return streams;
}

// Cleared 12, missed 3 and longest combo 7 read "12/3/7".
std::string fStagesText(const SStageFigures& s) {
    return std::to_string(s.cleared) + "/" + std::to_string(s.missed) + "/" +
           std::to_string(s.longestCombo);
}

}  // namespace

void fForgetProvenStreams() { fReplayedStreams().clear(); }

// Only the first difference found is told. The stage counts are compared before the stages, so
// that the loop can index both lists by one counter.
std::string fDifference(const SGameFigures& claimed, const SGameFigures& actual) {
    if (!actual.gameOver) return "the replay ends before game over";
    if (claimed.score != actual.score)
        return "score " + std::to_string(claimed.score) + " claimed, " +
               std::to_string(actual.score) + " replayed";
    if (claimed.stages.size() != actual.stages.size())
        return std::to_string(claimed.stages.size()) + " stages claimed, " +
               std::to_string(actual.stages.size()) + " replayed";
    for (size_t i = 0; i < claimed.stages.size(); ++i) {
        if (claimed.stages[i] == actual.stages[i]) continue;
        return "stage " + std::to_string(i + 1) + ": cleared/missed/longest combo " +
               fStagesText(claimed.stages[i]) + " claimed, " + fStagesText(actual.stages[i]) +
               " replayed";
    }
    if (claimed.frames != actual.frames)
        return std::to_string(claimed.frames) + " frames claimed, " +
               std::to_string(actual.frames) + " in the key stream";
    return "";
}

CEntryProof::CEntryProof(SLibraryEntry e) : entry(std::move(e)) {}

CEntryProof::CEntryProof(SLibraryEntry e, KeyStream stream)
    : entry(std::move(e)), keys(std::move(stream)) {}

CEntryProof::~CEntryProof() = default;

// The replayed figures are kept even when they differ from the claim, so a caller can show both.
void CEntryProof::fConclude(const SGameFigures& figures) {
    replayed = figures;
    verdict = fDifference(entry.claimed, figures);
    phase = EPhase::Done;
}

void CEntryProof::fStep(TDeadline deadline) {
    switch (phase) {
        case EPhase::Read: {
            // A stream handed over in memory needs no file and no unpacking; streamId stays empty
            // for it.
            if (keys != nullptr) {
                phase = EPhase::Simulate;
                return;
            }
            std::string packed = fReadPackedKeys(entry);
            // Made before the bytes are moved into the unpacker, as it needs their key and size.
            streamId = SStreamId{fStreamKey(packed), packed.size(), entry.claimed.seed,
                                 entry.claimed.frames};
            const auto it = fReplayedStreams().find(*streamId);
            if (it != fReplayedStreams().end()) {
                phase = EPhase::Done;
                // The kept reason names no file, so this entry's own path is put before it, in the
                // form CStreamRefused gives its message.
                if (!it->second.failure.empty())
                    verdict = "'" + os::fPrintable(entry.keysPath) + "' " + it->second.failure;
                else
                    fConclude(it->second.figures);
                return;
            }
            unpacker = std::make_unique<CKeyUnpacker>(std::move(packed), entry.claimed.frames,
                                                      entry.keysPath);
            phase = EPhase::Unpack;
            return;
        }
        case EPhase::Unpack:
            // Out of time: the phase stays Unpack and the next call goes on where the unpacker
            // stopped.
            if (!unpacker->fWork(deadline)) return;
            keys = std::make_shared<const std::vector<unsigned char>>(unpacker->fTake());
            unpacker.reset();
            phase = EPhase::Simulate;
            return;
        case EPhase::Simulate:
            // Built once and kept across calls, so a run stopped by the deadline resumes.
            if (simulation == nullptr)
                simulation =
                    std::make_unique<CSimulation>(SReplayInput{"", "", keys, entry.claimed.seed});
            if (!simulation->fRun(deadline)) return;
            fConclude(simulation->fResult());
            // Stored whether or not the claim held: another entry with the same stream compares
            // these figures with its own claim.
            if (streamId) fReplayedStreams()[*streamId] = SReplayedStream{"", *replayed};
            simulation.reset();
            keys.reset();
            return;
        case EPhase::Done:
            return;
    }
}

bool CEntryProof::fWork(TDeadline deadline) {
    while (phase != EPhase::Done) {
        try {
            fStep(deadline);
        } catch (const CStreamRefused& e) {
            // Any entry of these bytes and this claim is refused alike.
            if (streamId) fReplayedStreams()[*streamId] = SReplayedStream{e.fWhy(), {}};
            verdict = e.what();
            phase = EPhase::Done;
        } catch (const std::exception& e) {
            // Not kept by stream: such a failure need not come from the bytes, so a later proof
            // tries again.
            verdict = e.what();
            phase = EPhase::Done;
        }
        // Looked at after the step, so even a deadline already past lets one step run.
        if (phase != EPhase::Done && std::chrono::steady_clock::now() >= deadline) return false;
    }
    return true;
}

std::string fVerifyEntry(const SLibraryEntry& entry, SGameFigures* replayed) {
    CEntryProof proof(entry);
    proof.fWork(kNoDeadline);
    if (replayed != nullptr && proof.fReplayed()) *replayed = *proof.fReplayed();
    return proof.fVerdict();
}

std::string fVerifyEntry(const SLibraryEntry& entry, const KeyStream& keys,
                         SGameFigures* replayed) {
    CEntryProof proof(entry, keys);
    proof.fWork(kNoDeadline);
    if (replayed != nullptr && proof.fReplayed()) *replayed = *proof.fReplayed();
    return proof.fVerdict();
}
