// The replay library: every finished normal game kept as one entry in a folder, two
// files each: NAME.json (what the game claims: score, seed, frames, date, version, each
// stage's figures) and NAME.keys.zst (its key stream, compressed). The personal bests
// (records/Bests.h) are ranked from it. Every file of the folder is read as a person's:
// without waiting on it and within a limit of its kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/ReplayRun.h"

// Below the working folder, which for the installed game is the per-user data folder.
inline constexpr const char* kLibraryFolder = "dat/replay/library";
// The endings of an entry's two files.
inline constexpr const char* kEntryMetaEnding = ".json";
inline constexpr const char* kEntryKeysEnding = ".keys.zst";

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

// Adds a finished game under a name of its own: its key stream, compressed, then the
// metadata, each written whole to a temporary file and given its name in one step that
// fails where the name exists (another game kept at the same moment takes the next
// name), so a reader never sees half an entry and no entry replaces another. Answers
// the entry. Throws CError when the folder or a file cannot be written, or the game is
// longer than kMaxGameFrames (no reader would take it).
SLibraryEntry fAddEntry(const std::string& folder, const std::vector<unsigned char>& keys,
                        const SGameFigures& figures);
// The same with the stream of a key file (CError when it cannot be read).
SLibraryEntry fAddEntry(const std::string& folder, const std::string& keyFile,
                        const SGameFigures& figures);

// Reads one entry from its .json file (or its .keys.zst, or its NAME within folder).
// Answers nothing and sets error when it is unreadable or damaged.
std::optional<SLibraryEntry> fLoadEntry(const std::string& pathOrName, const std::string& folder,
                                        std::string* error);
// An entry that could not be read: its .json file and why.
using TDamagedEntries = std::vector<std::pair<std::string, std::string>>;
// Every readable entry of the folder, by name. Each unreadable one goes to damaged when
// given, else is skipped with a warning line on stderr. A missing folder is an empty
// library.
std::vector<SLibraryEntry> fLoadLibrary(const std::string& folder,
                                        TDamagedEntries* damaged = nullptr);
// NAME of a file name "NAME.json" of an entry's metadata, "" for any other name.
std::string fEntryNameOf(const std::string& fileName);
// The names of the folder's entries (each with its .json), by name; nothing is read.
std::vector<std::string> fLibraryNames(const std::string& folder);
// True when the folder holds at least one entry's metadata (no file is parsed).
bool fLibraryHasEntries(const std::string& folder);
// The entry's .json and .keys.zst paths of NAME within folder.
std::string fMetaPath(const std::string& folder, const std::string& name);
std::string fKeysPath(const std::string& folder, const std::string& name);

// What start-up leaves of earlier runs' unfinished writes: temporary files of processes
// that no longer run, or older than a minute, and key streams without their metadata
// older than a minute (a game that could not finish its entry). Answers the names
// removed; a file that cannot be removed is warned about.
std::vector<std::string> fRemoveLibraryLeftovers(const std::string& folder);

// The entry's compressed key stream as its file holds it, within the limit of its kind.
// Throws CError naming the file when it cannot be read.
std::string fReadPackedKeys(const SLibraryEntry& entry);
// The key stream of an entry, checked against its frame count. Throws CError when the
// compressed file is unreadable, damaged or of another length.
std::vector<unsigned char> fReadKeys(const SLibraryEntry& entry);

// What a replay of the entry plays: its key stream, unpacked in memory, and its seed.
// Throws CError as fReadKeys.
SReplayInput fEntryReplay(const SLibraryEntry& entry);
