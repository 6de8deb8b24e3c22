// The replay library: every finished normal game kept as one entry in a folder, two
// files each: NAME.json (what the game claims: score, seed, frames, date, version, each
// stage's figures) and NAME.keys.zst (its key stream, compressed). The personal bests
// are the ten best entries whose re-simulation proves their claims.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/ReplayRun.h"

// Below the working folder, which for the installed game is the per-user data folder.
inline constexpr const char* kLibraryFolder = "dat/replay/library";
inline constexpr size_t kBestCount = 10;

struct SLibraryEntry {
    std::string name;      // NAME: the file names without their endings
    std::string metaPath;  // folder/NAME.json
    std::string keysPath;  // folder/NAME.keys.zst
    std::string date;      // ISO 8601, UTC
    std::string version;   // of the game that played it
    SGameFigures claimed;  // gameOver is always true: only finished games are kept
};

// The metadata as JSON text (also what morvane-replay --json prints for a game).
std::string fFiguresJson(const SGameFigures& figures, const std::string& date,
                         const std::string& version, int indent);

// Adds a finished game: the key file's stream, compressed, then the metadata, each
// written to a temporary file and renamed, so a reader never sees half an entry.
// Answers the entry. Throws CError when the folder or a file cannot be written.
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

// An entry's key stream and seed as the two plain files a replay stage reads, in the
// system's temporary folder while this object lives.
class CEntryFiles {
public:
    explicit CEntryFiles(const SLibraryEntry& entry);  // throws CError as fReadKeys
    ~CEntryFiles();
    CEntryFiles(const CEntryFiles&) = delete;
    CEntryFiles& operator=(const CEntryFiles&) = delete;
    const std::string& fKeyFile() const { return keyFile; }
    const std::string& fSeedFile() const { return seedFile; }

private:
    std::string keyFile;
    std::string seedFile;
};

// Re-simulates an entry on the services in place. Answers "" when it gives every
// figure its metadata claims, else what differs (or why it cannot be played).
// replayed, when given, receives the re-simulated figures.
std::string fVerifyEntry(const SLibraryEntry& entry, SGameFigures* replayed = nullptr);

struct SBests {
    std::vector<SLibraryEntry> ranked;  // at most kBestCount, best first
    // Entries that would rank but whose re-simulation disproves them, with the reason.
    std::vector<std::pair<SLibraryEntry, std::string>> rejected;
};
// The ten best proven entries by score (the earlier game first on a tie). Entries are
// proven in the order of their claimed scores until ten pass; each verdict is kept for
// the process's life while the entry's files are unchanged.
SBests fBuildBests(const std::vector<SLibraryEntry>& entries);
// Rank (1..) of the named entry among the bests, 0 when it is not one of them.
int fRankOf(const SBests& bests, const std::string& name);
