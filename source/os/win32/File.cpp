/*
 * Offers file operations on Windows in terms of UTF-8 paths, C descriptors and errno values. Paths
 * are widened before each Windows call, and Windows errors are turned into errno values on the way
 * back. Looking at a path and looking at an open descriptor end in the same function, which works
 * on a handle. The open and read functions answer -1 with errno set, while replacing and removing
 * return the error itself, 0 meaning success.
 */
#include "os/File.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "os/win32/Wide.h"

namespace os {
namespace {

// 100 ns ticks since 1601 to ns since 1970.
long long fNsSince1970(const FILETIME& t) {
    // The two 32-bit halves are joined first. A time of 116444736010000000 ticks lies 10000000
    // ticks after 1970, which gives 1000000000 ns, one second.
    const unsigned long long ticks =
        (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    constexpr unsigned long long kTicksTo1970 = 116444736000000000ull;
    return static_cast<long long>(ticks - kTicksTo1970) * 100;
}

SFileInfo fInfoOfHandle(HANDLE handle) {
    SFileInfo info;
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(handle, &data)) {
        // A console, a pipe: nothing to tell of it but its kind.
        const DWORD type = GetFileType(handle);
        if (type == FILE_TYPE_CHAR)
            info.kind = EFileKind::Device;
        else if (type == FILE_TYPE_PIPE)
            info.kind = EFileKind::Fifo;
        else
            info.error = win32::fErrnoOf(GetLastError());
        return info;
    }
    // Folders are told by their attribute first, since GetFileType calls a folder's handle a disk
    // file as well.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        info.kind = EFileKind::Folder;
    } else {
        const DWORD type = GetFileType(handle);
        info.kind = type == FILE_TYPE_DISK   ? EFileKind::File
                    : type == FILE_TYPE_CHAR ? EFileKind::Device
                    : type == FILE_TYPE_PIPE ? EFileKind::Fifo
                                             : EFileKind::Other;
    }
    info.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.modifiedNs = fNsSince1970(data.ftLastWriteTime);
    return info;
}

}  // namespace

SFileInfo fStat(const std::string& path) {
    // Opened to look only, links followed; a folder opens only with backup semantics.
    const HANDLE handle = CreateFileW(win32::fWide(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SFileInfo info;
        info.error = win32::fErrnoOf(GetLastError());
        return info;
    }
    SFileInfo info = fInfoOfHandle(handle);
    // This handle was opened here and must be closed here; fStatOpen borrows the descriptor's
    // handle and must leave it open.
    CloseHandle(handle);
    return info;
}

SFileInfo fStatOpen(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        SFileInfo info;
        info.error = EBADF;
        return info;
    }
    return fInfoOfHandle(handle);
}

int fOpenForReading(const std::string& path) {
    // Binary mode keeps line ends and Ctrl-Z bytes as they are; without it the C library would
    // translate them. _O_NOINHERIT keeps the descriptor from child processes.
    return _wopen(win32::fWide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int fCreateForWriting(const std::string& path) {
    // An existing file is emptied at once. The permission bits count only for a file newly made,
    // which would be read-only without _S_IWRITE.
    return _wopen(win32::fWide(path).c_str(),
                  _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long fReadSome(int fd, void* buffer, size_t size) {
    // _read accepts at most INT_MAX bytes, so a larger request comes back short and the caller
    // must ask again for the rest.
    const unsigned int most = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
    return _read(fd, buffer, most);
}

long long fReadAt(int fd, void* buffer, size_t size, long long offset) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // The offset rides in the request (the handle's own position moves, which no reader
    // of this descriptor relies on).
    OVERLAPPED at{};
    // The offset is split into two 32-bit halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    // One call reads at most 1 GiB, so here too a short count does not mean the end of the file.
    const DWORD most = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (ReadFile(handle, buffer, most, &got, &at)) return got;
    const DWORD error = GetLastError();
    // With an offset in the request, reading at or past the end is reported as an error; it
    // becomes 0, the usual answer at the end of a file.
    if (error == ERROR_HANDLE_EOF) return 0;
    errno = win32::fErrnoOf(error);
    return -1;
}

void fClose(int fd) {
    if (fd >= 0) _close(fd);
}

std::FILE* fOpenStream(const std::string& path, const char* mode) {
    return _wfopen(win32::fWide(path).c_str(), win32::fWide(mode).c_str());
}

// On success the stream owns the descriptor, and fclose closes it; fClose must not be called on it
// as well.
std::FILE* fStreamOf(int fd, const char* mode) { return _fdopen(fd, mode); }

// The order matters: fflush hands the stream's buffer to the system, and _commit then puts it on
// the disk. The other way round, the buffered bytes would be missed.
bool fSyncStream(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

int fReplaceFile(const std::string& from, const std::string& to) {
    // Replaces a file already at the target and returns only once the move is on the disk. Copying
    // is not allowed for, so a move to another volume fails.
    if (MoveFileExW(win32::fWide(from).c_str(), win32::fWide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return win32::fErrnoOf(GetLastError());
}

int fRemoveFile(const std::string& path) {
    return DeleteFileW(win32::fWide(path).c_str()) ? 0 : win32::fErrnoOf(GetLastError());
}

}  // namespace os
