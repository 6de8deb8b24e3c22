// Files the game writes into a folder that other processes (another running game, a
// person) write to as well: each appears whole under a name no one else holds, or not at
// all, and nothing already there is ever replaced or followed.
#pragma once

#include <cstddef>
#include <string>

namespace os {

enum class ENewFileStatus {
    Done,
    Taken,   // the name exists (another process took it first): nothing was written there
    Failed,  // the folder or the disk would not take the file
};

struct SNewFileResult {
    ENewFileStatus status = ENewFileStatus::Failed;
    std::string error;  // when Failed: the path (printable) and the reason
};

// Writes the bytes to a new file named path, which must not exist yet: they go to a
// temporary file beside it ("path.PID-N.tmp", made exclusively, never through a link),
// are put on the disk, then take the name in one step that fails if the name exists.
// A reader sees the whole file or none; of two processes writing one name, one gets
// Taken. On a file system without hard links the name is claimed by creating it
// exclusively and the file renamed over the claim: a reader may then see it empty for
// a moment. On Windows a rename that may not replace takes the name in one step.
SNewFileResult fWriteNewFile(const std::string& path, const void* data, size_t size);

// Writes the bytes to path, replacing whatever file is there, through a temporary file
// of its own beside it as fWriteNewFile does: a reader sees the old file or the new one,
// whole. Taken is never the answer.
SNewFileResult fWriteFileOver(const std::string& path, const void* data, size_t size);

// Gives the finished file temp the name path as fWriteNewFile does (temp is gone after
// Done and Taken).
SNewFileResult fPublishNewFile(const std::string& temp, const std::string& path);
// The same by the claim the file systems without hard links need, whatever this one has.
SNewFileResult fPublishByClaim(const std::string& temp, const std::string& path);

// Puts what was written to fd on the disk (fsync); answers 0 or the errno. In the
// browser the files live in memory and the page keeps them in its storage after each
// rename: there it does nothing, since the C library's fsync would write the whole
// storage out and hand the browser its turn in the middle of a frame.
int fSyncFile(int fd);

// The process id in the name of a temporary file fWriteNewFile made ("NAME.PID-N.tmp"),
// -1 for any other name.
long long fTemporaryFileOwner(const std::string& name);

}  // namespace os
