// Reading a file from a folder a person can write to: it may be a FIFO, a device, a
// folder, a link to any of these, or far larger than any file the game writes. Such a
// file is refused or cut off with a reason, never waited on, never read without bound.
#pragma once

#include <cstddef>
#include <string>

namespace os {

// The most each kind of file may hold: far beyond what the game writes, well below what
// would cost the game noticeable memory or time.
inline constexpr size_t kSettingsFileLimit = 256 * 1024;          // the game writes ~2 KB
inline constexpr size_t kJsonFileLimit = 64 * 1024;               // an entry's metadata, ~0.5 KB
inline constexpr size_t kCompressedFileLimit = 16 * 1024 * 1024;  // a key stream, ~10 KB a game
inline constexpr size_t kImageFileLimit = 16 * 1024 * 1024;       // the largest picture ~100 KB

enum class EReadStatus {
    Ok,
    Missing,   // nothing at the path (or a link to nothing)
    NotAFile,  // a folder, a FIFO, a device, a socket: never opened for reading
    TooLarge,  // a regular file beyond the limit: not read at all, or cut off while read
    Failed,    // no permission, an I/O error, no memory for the bytes
};

struct SReadResult {
    EReadStatus status = EReadStatus::Failed;
    std::string bytes;  // the whole file when Ok, else empty
    std::string error;  // when not Ok: the path (printable) and the reason, "PATH: a FIFO, ..."
    bool fOk() const { return status == EReadStatus::Ok; }
};

// Reads the whole regular file at path, at most limit bytes. Never blocks (a FIFO is seen
// for what it is before any read) and never throws: every failure is in the result.
SReadResult fReadUntrustedFile(const std::string& path, size_t limit);

}  // namespace os
