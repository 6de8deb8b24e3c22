// One game in one file, to share: a library entry's metadata and its compressed key
// stream behind a signature. All numbers little-endian:
//
//   offset  size  what
//   0       8     signature 89 4D 56 52 0D 0A 1A 0A ("\x89MVR\r\n\x1a\n")
//   8       4     format version, 1
//   12      4     M, the metadata's length in bytes (at most 64 KiB)
//   16      M     the metadata: UTF-8 JSON, the fields of the entry's NAME.json
//   16+M    4     K, the key stream's length in bytes (at most 16 MiB)
//   20+M    K     the key stream, zstd-compressed as NAME.keys.zst (any valid zstd)
//
// Nothing follows. The signature's high byte, line ends and end-of-file mark show a file
// that was sent as text. A reader refuses a newer format version by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/Library.h"
#include "util/CKeyManager.h"

inline constexpr const char* kReplayFileEnding = ".morvane";
inline constexpr std::string_view kReplayFileSignature{"\x89MVR\r\n\x1a\n", 8};
inline constexpr uint32_t kReplayFileFormat = 1;

struct SReplayFile {
    SLibraryEntry entry;  // its name from the file's name; no paths in the library
    KeyStream keys;       // unpacked, exactly the frames its metadata claims
};

// True when bytes start as a replay file does (its signature, or the start of it when
// fewer bytes are given): what to tell a replay file from a library entry by.
bool fLooksLikeReplayFile(std::string_view bytes);

// Whether a name given where a library entry or a replay file may be (morvane --replay,
// morvane-replay --verify) is read as a replay file: a file that is not an entry's .json
// or .keys.zst, or a name ending in .morvane. A foreign file is then named as one.
bool fNamesReplayFile(const std::string& name);

// A replay file's bytes from metadata text and a compressed stream, as they are.
std::string fReplayFileBytes(std::string_view meta, std::string_view packedKeys);

// Reads a replay file's bytes; nothing, with error set to what is wrong in the player's
// words ("not a Morvane replay file", "damaged: ..."), when they are not a whole one of a
// format this game reads. name becomes the entry's name.
std::optional<SReplayFile> fDecodeReplayFile(std::string_view bytes, const std::string& name,
                                             std::string* error);
// The same from a file (read within its limit, never waited on); error names the path.
std::optional<SReplayFile> fReadReplayFile(const std::string& path, std::string* error);

// Writes a library entry as a replay file at path (a temporary file renamed over it).
// Throws CError when the entry's stream cannot be read or the file cannot be written.
void fExportEntry(const SLibraryEntry& entry, const std::string& path);

// What a replay of the file plays.
SReplayInput fReplayFileInput(const SReplayFile& file);
