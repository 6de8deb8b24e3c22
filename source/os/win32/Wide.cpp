/*
 * Converts between UTF-8 and UTF-16 around Windows calls, and folds Windows error numbers into a
 * few errno values. Both text directions ask the system for the length first, then convert into a
 * buffer of exactly that size; a failed measurement gives empty text, not an error. fKnownFolder()
 * passes its result through fGenericPath(), which builds on fUtf8().
 */
#include "os/win32/Wide.h"

#include <shlobj.h>
#include <windows.h>

#include <cerrno>

namespace os::win32 {

std::wstring fWide(const std::string& utf8) {
    // The system call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    // With flags 0, malformed UTF-8 does not fail: it comes out as U+FFFD. An explicit length
    // means no terminator is counted.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string fUtf8(const wchar_t* wide, size_t length) {
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), utf8.data(), n, nullptr,
                            nullptr);
    return utf8;
}

std::string fUtf8(const std::wstring& wide) { return fUtf8(wide.data(), wide.size()); }

int fErrnoOf(unsigned long windowsError) {
    switch (windowsError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        // Callers can tell only the listed cases apart; any other error reads as a plain I/O
        // failure.
        default:
            return EIO;
    }
}

std::string fGenericPath(const std::wstring& wide) {
    std::string path = fUtf8(wide);
    // Replacing byte by byte cannot split a character: in UTF-8 every byte of a longer sequence is
    // 0x80 or above.
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string fKnownFolder(const _GUID& id) {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)) && path != nullptr)
        folder = fGenericPath(path);
    // The system's buffer is the caller's to free even when the call failed; freeing null does
    // nothing.
    CoTaskMemFree(path);
    return folder;
}

}  // namespace os::win32
