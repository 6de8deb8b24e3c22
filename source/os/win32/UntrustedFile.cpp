#include "os/UntrustedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "os/File.h"
#include "os/Printable.h"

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
// Answers 0, or the errno of the failed read.
int fReadAll(int fd, size_t limit, std::string& bytes) {
    char chunk[64 * 1024];
    for (;;) {
        const size_t room = std::min(sizeof chunk, limit + 1 - bytes.size());
        const long long got = fReadSome(fd, chunk, room);
        if (got < 0) return errno;
        if (got == 0) return 0;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > limit) return 0;
    }
}

}  // namespace

SReadResult fReadUntrustedFile(const std::string& path, size_t limit) {
    // Looked at before it is opened: a device (NUL, CON) or a folder is never opened to read.
    SFileInfo info = fStat(path);
    if (info.error != 0) return fFailureFromErrno(path, info.error);
    if (info.kind != EFileKind::File) return fNotAFile(path, info.kind);
    if (info.size > limit)
        return fFailure(EReadStatus::TooLarge, path,
                        fTooLarge(static_cast<long long>(info.size), limit));

    const int fd = fOpenForReading(path);
    if (fd < 0) return fFailureFromErrno(path, errno);
    info = fStatOpen(fd);
    SReadResult result;
    int error = info.error;
    if (error == 0 && info.kind != EFileKind::File) {
        fClose(fd);
        return fNotAFile(path, info.kind);
    }
    try {
        if (error == 0) {
            result.bytes.reserve(std::min(static_cast<size_t>(info.size), limit) + 1);
            error = fReadAll(fd, limit, result.bytes);
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::length_error&) {
        error = ENOMEM;
    }
    fClose(fd);
    if (error != 0) return fFailureFromErrno(path, error);
    if (result.bytes.size() > limit)
        return fFailure(EReadStatus::TooLarge, path, fTooLarge(-1, limit));
    result.status = EReadStatus::Ok;
    return result;
}

}  // namespace os
