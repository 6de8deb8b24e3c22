// The bests of a library folder kept for the process's life and brought up to date a part
// at a time between frames: the folder is looked at again (each entry's two files by
// their stamps: a file changed, replaced or removed is read again), the entries read,
// and those that would rank proven in the order they rank in. An entry proven once is
// not proven again while its files are unchanged, nor a stream shared by several
// entries more than once (records/Proof.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/Bests.h"
#include "records/ReplayRun.h"
#include "util/CKeyManager.h"

struct SBestsView {
    // The bests to show: the last complete ones, or while the first are being made, the
    // proven part of them (each entry in it keeps its place). Valid until the next work.
    const SBests* bests = nullptr;
    size_t rejected = 0;      // entries of bests rejected
    bool complete = false;    // nothing is left to look at or prove
    size_t checked = 0;       // entries read or proven in the work under way
    size_t total = 0;         // of how many at most
    uint64_t generation = 0;  // another number whenever bests rank other entries
};

// Has the folder looked at again, from the next work on (the records screen opens).
void fRecheckLibraryBests(const std::string& folder);
// Works on the folder's bests until the deadline (a first use of the folder starts by
// looking at it); answers what is known now.
SBestsView fWorkOnLibraryBests(const std::string& folder, TDeadline deadline);
// The folder's bests now complete, all the work done at once (the verifier's way; tests).
const SBests& fLibraryBests(const std::string& folder);
// A game the recorder has just kept, its stream in memory: proven from it (no file read
// back), then ranked into the kept bests without reading the folder again when they were
// complete; the view is incomplete until then.
void fAddToLibraryBests(const std::string& folder, const SLibraryEntry& entry,
                        const KeyStream& keys);
