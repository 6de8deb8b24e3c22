#include "os/UntrustedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "os/Printable.h"

namespace os {
namespace {

const char* fKindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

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

// Closes the descriptor whichever way the read ends.
class CDescriptor {
public:
    explicit CDescriptor(int fd) : fd(fd) {}
    ~CDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int fGet() const { return fd; }

private:
    int fd;
};

// Reads to the end, or to one byte past the limit to tell a file that grew while read.
// Answers 0, or the errno of the failed read.
int fReadAll(int fd, size_t limit, std::string& bytes) {
    char chunk[64 * 1024];
    for (;;) {
        const size_t room = std::min(sizeof chunk, limit + 1 - bytes.size());
        const ssize_t got = ::read(fd, chunk, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > limit) return 0;
    }
}

}  // namespace

SReadResult fReadUntrustedFile(const std::string& path, size_t limit) {
    // Looked at before it is opened: a device is never opened at all, a FIFO never
    // waited on. The open itself cannot block either, should the path change between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fFailureFromErrno(path, errno);
    if (!S_ISREG(info.st_mode))
        return fFailure(EReadStatus::NotAFile, path,
                        std::string(fKindOf(info.st_mode)) + ", not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return fFailure(EReadStatus::TooLarge, path,
                        fTooLarge(static_cast<long long>(info.st_size), limit));

    const CDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.fGet() < 0) return fFailureFromErrno(path, errno);
    if (::fstat(fd.fGet(), &info) != 0) return fFailureFromErrno(path, errno);
    if (!S_ISREG(info.st_mode))
        return fFailure(EReadStatus::NotAFile, path,
                        std::string(fKindOf(info.st_mode)) + ", not a regular file");

    SReadResult result;
    try {
        result.bytes.reserve(std::min(static_cast<size_t>(info.st_size), limit) + 1);
        const int error = fReadAll(fd.fGet(), limit, result.bytes);
        if (error != 0) return fFailureFromErrno(path, error);
    } catch (const std::bad_alloc&) {
        return fFailure(EReadStatus::Failed, path, "out of memory");
    } catch (const std::length_error&) {
        return fFailure(EReadStatus::Failed, path, "out of memory");
    }
    if (result.bytes.size() > limit)
        return fFailure(EReadStatus::TooLarge, path, fTooLarge(-1, limit));
    result.status = EReadStatus::Ok;
    return result;
}

}  // namespace os
