#include "os/UntrustedFile.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "os/File.h"
#include "os/Printable.h"
#include "os/win32/Wide.h"

namespace os {
namespace {

SReadResult fFailure(EReadStatus status, const std::string& path, const std::string& why) {
    SReadResult result;
    result.status = status;
    result.error = fPrintable(path) + ": " + why;
    return result;
}

SReadResult fFailureFromErrno(const std::string& path, int error) {
    if (error == ENOENT) return fFailure(EReadStatus::Missing, path, "missing");
    if (error == ENOMEM) return fFailure(EReadStatus::Failed, path, "out of memory");
    return fFailure(EReadStatus::Failed, path, std::strerror(error));
}

std::string fTooLarge(long long bytes, size_t limit) {
    const std::string most = std::to_string(limit);
    if (bytes < 0) return "more than the " + most + " bytes a file of its kind may hold";
    return std::to_string(bytes) + " bytes, more than the " + most + " a file of its kind may hold";
}

SReadResult fNotAFile(const std::string& path, EFileKind kind) {
    return fFailure(EReadStatus::NotAFile, path,
                    std::string(fKindName(kind)) + ", not a regular file");
}

// Reads to the end, or to one byte past the limit to tell a file that grew while read.
// Answers 0, or the error number of the failed read.
int fReadAll(HANDLE file, size_t limit, std::string& bytes) {
    char chunk[64 * 1024];
    for (;;) {
        const DWORD room = static_cast<DWORD>(std::min(sizeof chunk, limit + 1 - bytes.size()));
        DWORD got = 0;
        if (!ReadFile(file, chunk, room, &got, nullptr)) return win32::fErrnoOf(GetLastError());
        if (got == 0) return 0;
        bytes.append(chunk, got);
        if (bytes.size() > limit) return 0;
    }
}

// Closes the handle whichever way the read ends.
class CHandle {
public:
    explicit CHandle(HANDLE handle) : handle(handle) {}
    ~CHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    HANDLE fGet() const { return handle; }

private:
    HANDLE handle;
};

}  // namespace

SReadResult fReadUntrustedFile(const std::string& path, size_t limit) {
    // One open tells all (each call is a round trip to the system): a folder opens too
    // (backup semantics) and is refused by its kind, a device (NUL, CON) by its type,
    // before anything is read.
    const CHandle file(CreateFileW(win32::fWide(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.fGet() == INVALID_HANDLE_VALUE)
        return fFailureFromErrno(path, win32::fErrnoOf(GetLastError()));
    const DWORD type = GetFileType(file.fGet());
    if (type == FILE_TYPE_CHAR) return fNotAFile(path, EFileKind::Device);
    if (type == FILE_TYPE_PIPE) return fNotAFile(path, EFileKind::Fifo);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.fGet(), &info))
        return fFailureFromErrno(path, win32::fErrnoOf(GetLastError()));
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return fNotAFile(path, EFileKind::Folder);
    if (type != FILE_TYPE_DISK) return fNotAFile(path, EFileKind::Other);
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit)
        return fFailure(EReadStatus::TooLarge, path,
                        fTooLarge(static_cast<long long>(size), limit));

    SReadResult result;
    int error = 0;
    try {
        result.bytes.reserve(static_cast<size_t>(std::min<unsigned long long>(size, limit)) + 1);
        error = fReadAll(file.fGet(), limit, result.bytes);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::length_error&) {
        error = ENOMEM;
    }
    if (error != 0) return fFailureFromErrno(path, error);
    if (result.bytes.size() > limit)
        return fFailure(EReadStatus::TooLarge, path, fTooLarge(-1, limit));
    result.status = EReadStatus::Ok;
    return result;
}

}  // namespace os
