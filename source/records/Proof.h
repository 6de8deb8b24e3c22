// Proving a library entry: its key stream re-simulated from its seed must give every
// figure its metadata claims. A proof runs a part at a time between frames, and the
// figures a stream replays to are kept for the process's life by its bytes (its key,
// its seed and the frames it is read to), so that entries sharing a stream, such as
// copies of one game with other claims, are re-simulated once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "records/Library.h"
#include "records/ReplayRun.h"
#include "util/CKeyManager.h"

class CKeyUnpacker;

class CEntryProof {
public:
    // Of the entry's own files (read at the first part).
    explicit CEntryProof(SLibraryEntry entry);
    // Of a stream in memory, as a game just kept hands it over: no file is read.
    CEntryProof(SLibraryEntry entry, KeyStream keys);
    ~CEntryProof();
    CEntryProof(const CEntryProof&) = delete;
    CEntryProof& operator=(const CEntryProof&) = delete;

    // Works until the verdict is known or the deadline has passed; true once it is
    // known. Never throws: a failure is the verdict.
    bool fWork(TDeadline deadline);
    // "" when the entry gives every figure it claims, else what differs or why it cannot
    // be played. Once fWork answered true.
    const std::string& fVerdict() const { return verdict; }
    // The re-simulated figures, when the stream could be played.
    const std::optional<SGameFigures>& fReplayed() const { return replayed; }

    // A stream by its bytes, as the figures it replays to are kept.
    struct SStreamId {
        uint64_t key;
        size_t size;
        int32_t seed;
        int64_t frames;  // what it was read to: a claim of other frames reads it otherwise
        auto operator<=>(const SStreamId&) const = default;
    };

private:
    void fStep(TDeadline deadline);
    void fConclude(const SGameFigures& figures);

    enum class EPhase { Read, Unpack, Simulate, Done };
    SLibraryEntry entry;
    KeyStream keys;
    EPhase phase = EPhase::Read;
    std::optional<SStreamId> streamId;  // of a stream read from the file
    std::unique_ptr<CKeyUnpacker> unpacker;
    std::unique_ptr<CSimulation> simulation;
    std::string verdict;
    std::optional<SGameFigures> replayed;
};

// A whole proof at once: "" when the entry gives every figure its metadata claims, else
// what differs (or why it cannot be played). replayed, when given, receives the
// re-simulated figures (left as it is when the stream could not be played).
std::string fVerifyEntry(const SLibraryEntry& entry, SGameFigures* replayed = nullptr);
// The same for a stream not read from the entry's file (a game just kept).
std::string fVerifyEntry(const SLibraryEntry& entry, const KeyStream& keys,
                         SGameFigures* replayed = nullptr);

// Forgets the figures kept by stream: every stream is re-simulated afresh (benchmarks).
void fForgetProvenStreams();

// What differs between the claimed and the replayed figures, "" when nothing does.
std::string fDifference(const SGameFigures& claimed, const SGameFigures& actual);
