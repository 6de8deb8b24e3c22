#include "os/UntrustedFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "os/File.h"
#include "os/Printable.h"
#include "os/win32/Wide.h"

namespace os {
namespace {

template <class Result>
Result fFailure(EReadStatus status, const std::string& path, const std::string& why) {
    Result result;
    result.status = status;
    result.error = fPrintable(path) + ": " + why;
    result.reason = why;
    return result;
}

template <class Result>
Result fFailureFromErrno(const std::string& path, int error) {
    if (error == ENOENT) return fFailure<Result>(EReadStatus::Missing, path, "missing");
    if (error == ENOMEM) return fFailure<Result>(EReadStatus::Failed, path, "out of memory");
    // The C library's text lives in this thread's own buffer.
    return fFailure<Result>(EReadStatus::Failed, path, std::strerror(error));
}

std::string fTooLarge(long long bytes, size_t limit) {
    const std::string most = std::to_string(limit);
    if (bytes < 0) return "more than the " + most + " bytes a file of its kind may hold";
    return std::to_string(bytes) + " bytes, more than the " + most + " a file of its kind may hold";
}

SOpenResult fNotAFile(const std::string& path, EFileKind kind) {
    return fFailure<SOpenResult>(EReadStatus::NotAFile, path,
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

// Closes the handle unless it is handed on.
class CHandle {
public:
    explicit CHandle(HANDLE handle) : handle(handle) {}
    ~CHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    HANDLE fGet() const { return handle; }
    HANDLE fRelease() {
        const HANDLE held = handle;
        handle = INVALID_HANDLE_VALUE;
        return held;
    }

private:
    HANDLE handle;
};

// A folder opens too (backup semantics), to be refused by its kind. A file held open to
// be read (a replay's keys, for minutes) shares what the C library's own open shares, not
// its deletion: a name deleted while held would linger, pending, and could not be
// written again until the reader let go. A look at its attributes shares everything.
HANDLE fOpenToLook(const std::string& path, DWORD access) {
    const DWORD share = access == FILE_READ_ATTRIBUTES
                            ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                            : FILE_SHARE_READ | FILE_SHARE_WRITE;
    return CreateFileW(win32::fWide(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// 100 ns ticks since 1601 to ns since 1970.
long long fNsSince1970(unsigned long long ticks) {
    constexpr unsigned long long kTicksTo1970 = 116444736000000000ull;
    return static_cast<long long>(ticks - kTicksTo1970) * 100;
}

unsigned long long fTicks(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

CDescriptor::~CDescriptor() {
    if (fd >= 0) _close(fd);
}

CDescriptor& CDescriptor::operator=(CDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) _close(fd);
        fd = other.fRelease();
    }
    return *this;
}

SOpenResult fOpenUntrustedFile(const std::string& path, size_t limit) {
    // One open tells all (each call is a round trip to the system): a device (NUL, CON)
    // is refused by its type and a folder by its kind before anything is read.
    CHandle file(fOpenToLook(path, GENERIC_READ));
    if (file.fGet() == INVALID_HANDLE_VALUE)
        return fFailureFromErrno<SOpenResult>(path, win32::fErrnoOf(GetLastError()));
    const DWORD type = GetFileType(file.fGet());
    if (type == FILE_TYPE_CHAR) return fNotAFile(path, EFileKind::Device);
    if (type == FILE_TYPE_PIPE) return fNotAFile(path, EFileKind::Fifo);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.fGet(), &info))
        return fFailureFromErrno<SOpenResult>(path, win32::fErrnoOf(GetLastError()));
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return fNotAFile(path, EFileKind::Folder);
    if (type != FILE_TYPE_DISK) return fNotAFile(path, EFileKind::Other);
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit)
        return fFailure<SOpenResult>(EReadStatus::TooLarge, path,
                                     fTooLarge(static_cast<long long>(size), limit));
    // The C library's descriptor takes the handle over.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.fGet()), _O_RDONLY | _O_BINARY);
    if (fd < 0) return fFailureFromErrno<SOpenResult>(path, EMFILE);
    file.fRelease();
    SOpenResult result;
    result.status = EReadStatus::Ok;
    result.file = CDescriptor(fd);
    result.size = static_cast<long long>(size);
    return result;
}

SReadResult fReadUntrustedFile(const std::string& path, size_t limit) {
    SOpenResult opened = fOpenUntrustedFile(path, limit);
    if (!opened.fOk()) {
        SReadResult result;
        result.status = opened.status;
        result.error = std::move(opened.error);
        result.reason = std::move(opened.reason);
        return result;
    }
    SReadResult result;
    int error = 0;
    try {
        result.bytes.reserve(
            static_cast<size_t>(std::min<long long>(opened.size, static_cast<long long>(limit))) +
            1);
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(opened.file.fGet()));
        error = fReadAll(handle, limit, result.bytes);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::length_error&) {
        error = ENOMEM;
    }
    if (error != 0) return fFailureFromErrno<SReadResult>(path, error);
    if (result.bytes.size() > limit)
        return fFailure<SReadResult>(EReadStatus::TooLarge, path, fTooLarge(-1, limit));
    result.status = EReadStatus::Ok;
    return result;
}

SFileStamp fStampOf(const std::string& path) {
    SFileStamp stamp;
    const CHandle file(fOpenToLook(path, FILE_READ_ATTRIBUTES));
    if (file.fGet() == INVALID_HANDLE_VALUE) return stamp;
    stamp.there = true;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.fGet(), &info)) return stamp;
    stamp.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                    GetFileType(file.fGet()) == FILE_TYPE_DISK;
    // The volume and the file's index stand for the device and the inode.
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = static_cast<long long>(
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedNs = fNsSince1970(fTicks(info.ftLastWriteTime));
    // The change time (of the file's bytes, name or links) the basic information holds.
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(file.fGet(), FileBasicInfo, &basic, sizeof basic))
        stamp.changedNs = fNsSince1970(static_cast<unsigned long long>(basic.ChangeTime.QuadPart));
    else
        stamp.changedNs = stamp.modifiedNs;
    return stamp;
}

// The folder's listing in the system's own records, a buffer of them at a time.
struct CFolderStamps::SState {
    std::string folder;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD volume = 0;
    bool restart = true;
    std::vector<unsigned char> records = std::vector<unsigned char>(64 * 1024);
    size_t at = 0;        // the next record in records
    bool filled = false;  // records holds some not yet given
    const FILE_ID_BOTH_DIR_INFO* current = nullptr;
    std::string name;
};

CFolderStamps::CFolderStamps(const std::string& folder) : state(std::make_unique<SState>()) {
    state->folder = folder.empty() ? "." : folder;
    state->handle = CreateFileW(win32::fWide(state->folder).c_str(), FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (state->handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(state->handle, &info))
        state->volume = info.dwVolumeSerialNumber;
}

CFolderStamps::~CFolderStamps() {
    if (state->handle != INVALID_HANDLE_VALUE) CloseHandle(state->handle);
}

bool CFolderStamps::fNext(std::string& name) {
    SState& s = *state;
    if (s.handle == INVALID_HANDLE_VALUE) return false;
    for (;;) {
        if (!s.filled) {
            const FILE_INFO_BY_HANDLE_CLASS kind =
                s.restart ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
            s.restart = false;
            if (!GetFileInformationByHandleEx(s.handle, kind, s.records.data(),
                                              static_cast<DWORD>(s.records.size())))
                return false;  // ERROR_NO_MORE_FILES, or a folder gone meanwhile
            s.at = 0;
            s.filled = true;
        }
        const auto* record =
            reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(s.records.data() + s.at);
        if (record->NextEntryOffset == 0)
            s.filled = false;
        else
            s.at += record->NextEntryOffset;
        const std::string found =
            win32::fUtf8(record->FileName, record->FileNameLength / sizeof(wchar_t));
        if (found == "." || found == "..") continue;
        s.current = record;
        s.name = found;
        name = found;
        return true;
    }
}

SFileStamp CFolderStamps::fStamp() const {
    const SState& s = *state;
    if (s.current == nullptr) return {};
    // A link is followed, as fStampOf follows it.
    if ((s.current->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return fStampOf(s.folder + "/" + s.name);
    SFileStamp stamp;
    stamp.there = true;
    stamp.regular = (s.current->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    stamp.device = s.volume;
    stamp.inode = static_cast<uint64_t>(s.current->FileId.QuadPart);
    stamp.size = static_cast<long long>(s.current->EndOfFile.QuadPart);
    stamp.modifiedNs =
        fNsSince1970(static_cast<unsigned long long>(s.current->LastWriteTime.QuadPart));
    stamp.changedNs = fNsSince1970(static_cast<unsigned long long>(s.current->ChangeTime.QuadPart));
    return stamp;
}

}  // namespace os
