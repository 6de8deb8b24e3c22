// The replay library: every finished normal game kept as one entry in a folder, two
// files each: NAME.json (what the game claims: score, seed, frames, date, version, each
// stage's figures) and NAME.keys.zst (its key stream, compressed). The personal bests
// (records/Bests.h) are ranked from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/ReplayRun.h"

// Below the working folder, which for the installed game is the per-user data folder.
inline constexpr const char* kLibraryFolder = "dat/replay/library";

struct SLibraryEntry {
    std::string name;      // NAME: the file names without their endings
    std::string metaPath;  // folder/NAME.json
    std::string keysPath;  // folder/NAME.keys.zst
    std::string date;      // ISO 8601, UTC
    std::string version;   // of the game that played it
    SGameFigures claimed;  // gameOver is always true: only finished games are kept
};

// The metadata as JSON text, the fields of an entry's NAME.json.
std::string fFiguresJson(const SGameFigures& figures, const std::string& date,
                         const std::string& version, int indent);

// Adds a finished game: its key stream, compressed, then the metadata, each written to a
// temporary file and renamed, so a reader never sees half an entry. Answers the entry.
// Throws CError when the folder or a file cannot be written.
SLibraryEntry fAddEntry(const std::string& folder, const std::vector<unsigned char>& keys,
                        const SGameFigures& figures);
// The same with the stream of a key file (CError when it cannot be read).
SLibraryEntry fAddEntry(const std::string& folder, const std::string& keyFile,
                        const SGameFigures& figures);

// Reads one entry from its .json file (or its .keys.zst, or its NAME within folder).
// Answers nothing and sets error when it is unreadable or damaged.
std::optional<SLibraryEntry> fLoadEntry(const std::string& pathOrName, const std::string& folder,
                                        std::string* error);
// Every readable entry of the folder, by name; each unreadable one is skipped with a
// warning line on stderr. A missing folder is an empty library.
std::vector<SLibraryEntry> fLoadLibrary(const std::string& folder);
// True when the folder holds at least one entry's metadata (no file is parsed).
bool fLibraryHasEntries(const std::string& folder);

// The key stream of an entry, checked against its frame count. Throws CError when the
// compressed file is unreadable, damaged or of another length.
std::vector<unsigned char> fReadKeys(const SLibraryEntry& entry);

// What a replay of the entry plays: its key stream, unpacked in memory, and its seed.
// Throws CError as fReadKeys.
SReplayInput fEntryReplay(const SLibraryEntry& entry);

// Re-simulates an entry on the services in place, in memory (no file is written).
// Answers "" when it gives every figure its metadata claims, else what differs (or why
// it cannot be played). replayed, when given, receives the re-simulated figures.
std::string fVerifyEntry(const SLibraryEntry& entry, SGameFigures* replayed = nullptr);
// The same for a stream not read from the entry's file (a game just kept).
std::string fVerifyEntry(const SLibraryEntry& entry, const KeyStream& keys,
                         SGameFigures* replayed = nullptr);
