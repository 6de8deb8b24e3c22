/*
 * Writes files so that their content appears under the final name only when complete: the bytes go
 * to a temporary file beside the target, are flushed to the disk, and the file is then renamed. A
 * new file gives way when the name is taken, while writing over replaces what is there. Publishing
 * can also be done by claiming the name with an empty file first. Either way of publishing removes
 * the temporary file when the name is taken, but leaves it to the caller on other failures.
 */
#include "os/NewFile.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "os/Printable.h"
#include "os/Process.h"
#include "os/win32/Wide.h"

namespace os {
namespace {

SNewFileResult fFailed(const std::string& path, DWORD error) {
    return {ENewFileStatus::Failed,
            fPrintable(path) + ": " + std::strerror(win32::fErrnoOf(error))};
}

// Both codes are needed: creating a file reports the first, and a move onto an existing name
// reports the second.
bool fExists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Creates the file only where nothing is (a link planted under the name included).
HANDLE fCreateNew(const std::string& path) {
    // The share mode of 0 keeps others from opening the file until this handle is closed.
    return CreateFileW(win32::fWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Writes all the bytes and puts them on the disk; answers 0 or the Windows error.
DWORD fWriteAll(HANDLE file, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        const DWORD most = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes + done, most, &put, nullptr)) return GetLastError();
        // A write that succeeds without taking a byte would otherwise keep this loop running
        // forever.
        if (put == 0) return ERROR_WRITE_FAULT;
        done += put;
    }
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

// A temporary file of its own beside path, made exclusively.
std::string fCreateTemporary(const std::string& path, HANDLE& file, DWORD& error) {
    // The process id separates processes and the atomic count separates threads, giving names such
    // as save.dat.412-0.tmp. A file left by an earlier process with the same id only costs another
    // attempt.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp =
            path + "." + std::to_string(fProcessId()) + "-" + std::to_string(serial++) + ".tmp";
        file = fCreateNew(temp);
        if (file != INVALID_HANDLE_VALUE) return temp;
        error = GetLastError();
        // Only a taken name is worth another try; an error such as a missing folder would come
        // back each time. The caller gets the last error through the reference.
        if (!fExists(error)) return "";
    }
    return "";
}

void fRemove(const std::string& path) { DeleteFileW(win32::fWide(path).c_str()); }

}  // namespace

int fSyncFile(int fd) { return _commit(fd) == 0 ? 0 : errno; }

SNewFileResult fPublishByClaim(const std::string& temp, const std::string& path) {
    // Creating the empty file succeeds for one caller only, which settles who gets the name before
    // the finished file is moved.
    const HANDLE claim = fCreateNew(path);
    if (claim == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (fExists(error)) {
            fRemove(temp);
            return {ENewFileStatus::Taken, ""};
        }
        return fFailed(path, error);
    }
    // The claim was opened without sharing, so the move could not replace it while this handle
    // stays open.
    CloseHandle(claim);
    // The name is ours alone now: the finished file replaces nothing but the claim.
    if (!MoveFileExW(win32::fWide(temp).c_str(), win32::fWide(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        // Gives the name back, or an empty file would be left under it. The error was fetched
        // before, as this call may change it.
        fRemove(path);
        return fFailed(path, error);
    }
    return {ENewFileStatus::Done, ""};
}

SNewFileResult fPublishNewFile(const std::string& temp, const std::string& path) {
    // A rename that may not replace takes the name in one step or finds it taken.
    if (MoveFileExW(win32::fWide(temp).c_str(), win32::fWide(path).c_str(), MOVEFILE_WRITE_THROUGH))
        return {ENewFileStatus::Done, ""};
    const DWORD error = GetLastError();
    if (fExists(error)) {
        fRemove(temp);
        return {ENewFileStatus::Taken, ""};
    }
    return fFailed(path, error);
}

SNewFileResult fWriteNewFile(const std::string& path, const void* data, size_t size) {
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    const std::string temp = fCreateTemporary(path, file, error);
    if (temp.empty()) return fFailed(path, error);
    error = fWriteAll(file, data, size);
    // The handle is closed even after a failed write, since the file can be neither renamed nor
    // removed while it is open. The first error is the one kept.
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error != 0) {
        fRemove(temp);
        return fFailed(temp, error);
    }
    SNewFileResult result = fPublishNewFile(temp, path);
    // On Done the temporary file has been moved and on Taken it is already removed, so only a
    // failure leaves it here.
    if (result.status == ENewFileStatus::Failed) fRemove(temp);
    return result;
}

SNewFileResult fWriteFileOver(const std::string& path, const void* data, size_t size) {
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    const std::string temp = fCreateTemporary(path, file, error);
    if (temp.empty()) return fFailed(path, error);
    error = fWriteAll(file, data, size);
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    // The move is tried only after a complete write, so a failure before it leaves the old file at
    // path untouched.
    if (error == 0 && !MoveFileExW(win32::fWide(temp).c_str(), win32::fWide(path).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        fRemove(temp);
        return fFailed(path, error);
    }
    return {ENewFileStatus::Done, ""};
}

}  // namespace os
