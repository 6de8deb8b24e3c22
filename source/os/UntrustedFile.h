// Reading a file from a folder a person can write to: it may be a FIFO, a device, a
// folder, a link to any of these, or far larger than any file the game writes. Such a
// file is refused or cut off with a reason, never waited on, never read without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace os {

// The most each kind of file may hold: far beyond what the game writes, well below what
// would cost the game noticeable memory or time.
inline constexpr size_t kSettingsFileLimit = 256 * 1024;          // the game writes ~2 KB
inline constexpr size_t kJsonFileLimit = 64 * 1024;               // an entry's metadata, ~0.5 KB
inline constexpr size_t kCompressedFileLimit = 16 * 1024 * 1024;  // a key stream, ~10 KB a game
inline constexpr size_t kImageFileLimit = 16 * 1024 * 1024;       // the largest picture ~100 KB
inline constexpr size_t kSoundFileLimit = 2 * 1024 * 1024;        // the largest sound ~90 KB

enum class EReadStatus {
    Ok,
    Missing,   // nothing at the path (or a link to nothing)
    NotAFile,  // a folder, a FIFO, a device, a socket: never opened for reading
    TooLarge,  // a regular file beyond the limit: not read at all, or cut off while read
    Failed,    // no permission, an I/O error, no memory for the bytes
};

struct SReadResult {
    EReadStatus status = EReadStatus::Failed;
    std::string bytes;   // the whole file when Ok, else empty
    std::string error;   // when not Ok: the path (printable) and the reason, "PATH: a FIFO, ..."
    std::string reason;  // the same without the path: "a FIFO, not a regular file"
    bool fOk() const { return status == EReadStatus::Ok; }
};

// Reads the whole regular file at path, at most limit bytes. Never blocks (a FIFO is seen
// for what it is before any read) and never throws: every failure is in the result.
// Safe on any thread.
SReadResult fReadUntrustedFile(const std::string& path, size_t limit);

// An open file descriptor, closed when its holder goes.
class CDescriptor {
public:
    CDescriptor() = default;
    explicit CDescriptor(int fd) : fd(fd) {}
    ~CDescriptor();
    CDescriptor(CDescriptor&& other) noexcept : fd(other.fRelease()) {}
    CDescriptor& operator=(CDescriptor&& other) noexcept;
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int fGet() const { return fd; }
    // Hands the descriptor on (to fdopen, say): it is no longer closed here.
    int fRelease() {
        const int held = fd;
        fd = -1;
        return held;
    }

private:
    int fd = -1;
};

struct SOpenResult {
    EReadStatus status = EReadStatus::Failed;
    CDescriptor file;    // open for reading when Ok
    long long size = 0;  // the size the system gave when it was opened
    std::string error;   // as SReadResult's
    std::string reason;  // as SReadResult's
    bool fOk() const { return status == EReadStatus::Ok; }
};

// Opens the regular file at path for reading, with the looks and refusals of
// fReadUntrustedFile, and reads nothing: one stated to be over limit bytes is TooLarge.
// For a file read bit by bit (a replay's keys); the reader bounds what it reads itself.
SOpenResult fOpenUntrustedFile(const std::string& path, size_t limit);

// What sits at a path now, from one look that opens nothing (links followed): enough to
// tell whether a file was changed, replaced or removed since an earlier look.
struct SFileStamp {
    bool there = false;    // anything at all
    bool regular = false;  // a regular file
    uint64_t device = 0;
    uint64_t inode = 0;
    long long size = 0;
    long long modifiedNs = 0;  // last change of its bytes, ns since 1970
    long long changedNs = 0;   // last change of the file itself (its bytes, name, links)
    bool operator==(const SFileStamp&) const = default;
};
SFileStamp fStampOf(const std::string& path);

// A folder's entries a part at a time, each with the stamp fStampOf would give it, taken
// as the folder is listed: on Windows one call of the system lists hundreds of entries
// with all a stamp holds, where a look at each one opens it (a third of a millisecond
// apiece under wine). A folder that cannot be read lists nothing.
class CFolderStamps {
public:
    explicit CFolderStamps(const std::string& folder);
    ~CFolderStamps();
    CFolderStamps(const CFolderStamps&) = delete;
    CFolderStamps& operator=(const CFolderStamps&) = delete;

    // The next entry's name ("." and ".." left out); false at the end.
    bool fNext(std::string& name);
    // The stamp of the entry fNext gave last (links followed).
    SFileStamp fStamp() const;

private:
    struct SState;
    std::unique_ptr<SState> state;
};

}  // namespace os
