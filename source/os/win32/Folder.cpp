#include "os/Folder.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "os/win32/Wide.h"

namespace os {
namespace {

namespace fs = std::filesystem;

// The folder's id from the handle: the 128-bit id where the file system has one (ReFS's
// 64-bit index is not unique), else the volume and the 64-bit index.
std::string fIdOf(HANDLE handle) {
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        std::string key = std::to_string(id.VolumeSerialNumber) + ":";
        char hex[3];
        for (unsigned char b : id.FileId.Identifier) {
            std::snprintf(hex, sizeof hex, "%02x", b);
            key += hex;
        }
        return key;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(handle, &data)) return "";
    return std::to_string(data.dwVolumeSerialNumber) + ":" + std::to_string(data.nFileIndexHigh) +
           ":" + std::to_string(data.nFileIndexLow);
}

// Whether the copy at matches the original's size and time.
bool fSame(const fs::path& original, const fs::path& copy) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    WIN32_FILE_ATTRIBUTE_DATA b{};
    if (!GetFileAttributesExW(original.c_str(), GetFileExInfoStandard, &a) ||
        !GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &b)) {
        return false;
    }
    return (b.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
           CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

// Copies target's file to at unless an equal copy is there; the copy keeps the
// original's time, so the next look finds them equal.
int fCopyFile(const fs::path& target, const fs::path& at) {
    if (fSame(target, at)) return 0;
    return CopyFileW(target.c_str(), at.c_str(), FALSE) ? 0 : win32::fErrnoOf(GetLastError());
}

// The copy brought up to date: what the original has, and nothing else.
int fCopyFolder(const fs::path& target, const fs::path& at) {
    std::error_code ec;
    fs::create_directories(at, ec);
    if (ec) return ec.value();
    int error = 0;
    std::set<fs::path> kept;
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        kept.insert(name);
        std::error_code kind;
        const int one = it->is_directory(kind) ? fCopyFolder(it->path(), at / name)
                                               : fCopyFile(it->path(), at / name);
        if (one != 0) error = one;
    }
    if (ec) return ec.value();
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code gone;
        if (kept.count(it->path().filename()) == 0) fs::remove_all(it->path(), gone);
    }
    return error;
}

}  // namespace

std::vector<SFolderEntry> fListFolder(const std::string& folder) {
    std::vector<SFolderEntry> entries;
    const std::string pattern = (folder.empty() ? std::string(".") : folder) + "/*";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(win32::fWide(pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::string name = win32::fUtf8(found.cFileName, wcslen(found.cFileName));
        if (name == "." || name == "..") continue;
        // A link (a reparse point) is looked at for what it leads to.
        const DWORD attributes = found.dwFileAttributes;
        const EFileKind kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EFileKind::Unknown
                               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? EFileKind::Folder
                                                                                : EFileKind::File;
        entries.push_back({name, kind});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

std::string fFolderKey(const std::string& folder) {
    const HANDLE handle =
        CreateFileW(win32::fWide(folder.empty() ? std::string(".") : folder).c_str(),
                    FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return "";
    const std::string key = fIdOf(handle);
    CloseHandle(handle);
    return key;
}

int fShowAt(const std::string& target, const std::string& at) {
    const fs::path from = fs::path(win32::fWide(target));
    const fs::path to = fs::path(win32::fWide(at));
    std::error_code ec;
    return fs::is_directory(from, ec) ? fCopyFolder(from, to) : fCopyFile(from, to);
}

}  // namespace os
