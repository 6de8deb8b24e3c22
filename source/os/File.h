// Files by path in UTF-8 on every system: what sits at a path, descriptors for reading
// and writing, streams, and replacing or removing a file. Failures answer -1 or an error
// number (errno's values) and never throw.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace os {

enum class EFileKind {
    Missing,  // nothing at the path (or a link to nothing)
    File,     // a regular file
    Folder,
    Fifo,
    Socket,
    Device,
    Other,
    Unknown,  // a folder listing that does not say (a link): look at the path
};

// "a folder", "a FIFO", "a socket", "a device"; "not a regular file" for the rest.
const char* fKindName(EFileKind kind);

struct SFileInfo {
    EFileKind kind = EFileKind::Missing;
    unsigned long long size = 0;
    long long modifiedNs = 0;  // last change of its bytes, ns since 1970 (UTC)
    int error = 0;             // why it could not be looked at (ENOENT when Missing)
};

// What the path leads to, links followed.
SFileInfo fStat(const std::string& path);
// The same for an open descriptor.
SFileInfo fStatOpen(int fd);

// Opens for reading without waiting (a FIFO is not waited on) and without becoming the
// process's terminal or passing to a child. -1 with errno set on failure.
int fOpenForReading(const std::string& path);
// Creates or empties a file for writing (-1 with errno set).
int fCreateForWriting(const std::string& path);
// Reads up to size bytes, retrying an interrupted read: the bytes read, 0 at the end,
// -1 with errno set.
long long fReadSome(int fd, void* buffer, size_t size);
// Reads until size bytes or the end: how many were read.
size_t fReadUpTo(int fd, void* buffer, size_t size);
// Reads up to size bytes from offset on, the descriptor's own position aside (pread):
// the bytes read, 0 at the end, -1 with errno set.
long long fReadAt(int fd, void* buffer, size_t size, long long offset);
void fClose(int fd);
// Whether this process may open the file for reading.
bool fCanRead(const std::string& path);

// std::fopen with a UTF-8 path (on Windows the narrow C library takes the ANSI code page).
std::FILE* fOpenStream(const std::string& path, const char* mode);
// A stream on an open descriptor (fdopen), which closes it with the stream; nullptr on
// failure, the descriptor then still open.
std::FILE* fStreamOf(int fd, const char* mode);
// Flushes the stream and has the system put its bytes on the disk.
bool fSyncStream(std::FILE* file);

// Renames from over to in one step, replacing what is there: readers see the old file
// or the new one. 0, or the error number.
int fReplaceFile(const std::string& from, const std::string& to);
// Removes a file: 0, or the error number (ENOENT when there was none).
int fRemoveFile(const std::string& path);

}  // namespace os
