#include "os/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "os/Printable.h"
#include "os/Process.h"
#include "os/UntrustedFile.h"

namespace os {
namespace {

SNewFileResult fFailed(const std::string& path, int error) {
    return {ENewFileStatus::Failed, fPrintable(path) + ": " + std::strerror(error)};
}

// Writes all the bytes and puts them on the disk; answers 0 or the errno.
int fWriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return EIO;
        done += static_cast<size_t>(put);
    }
    return fSyncFile(fd);
}

// A temporary file of its own beside path: created exclusively, so that nothing planted
// under the name (a link somewhere else) is ever written through.
std::string fCreateTemporary(const std::string& path, CDescriptor& fd, int& error) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp =
            path + "." + std::to_string(fProcessId()) + "-" + std::to_string(serial++) + ".tmp";
        fd = CDescriptor(
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.fGet() >= 0) return temp;
        if (errno != EEXIST) break;
    }
    error = errno;
    return "";
}

// The temporary file has one link, so "too many links" (EMLINK) can only mean a file
// system that makes none at all (the browser's in-memory one says so).
bool fLinksUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
           error == EMLINK;
}

}  // namespace

int fSyncFile(int fd) {
#ifdef __EMSCRIPTEN__
    (void)fd;
    return 0;
#else
    return ::fsync(fd) == 0 ? 0 : errno;
#endif
}

SNewFileResult fPublishByClaim(const std::string& temp, const std::string& path) {
    const int claim =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (claim < 0) {
        const int error = errno;
        if (error == EEXIST) {
            ::unlink(temp.c_str());
            return {ENewFileStatus::Taken, ""};
        }
        return fFailed(path, error);
    }
    ::close(claim);
    // The name is ours alone now: the finished file replaces nothing but the claim.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        return fFailed(path, error);
    }
    return {ENewFileStatus::Done, ""};
}

SNewFileResult fPublishNewFile(const std::string& temp, const std::string& path) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        return {ENewFileStatus::Done, ""};
    }
    const int error = errno;
    if (error == EEXIST) {
        ::unlink(temp.c_str());
        return {ENewFileStatus::Taken, ""};
    }
    if (fLinksUnsupported(error)) return fPublishByClaim(temp, path);
    return fFailed(path, error);
}

SNewFileResult fWriteNewFile(const std::string& path, const void* data, size_t size) {
    CDescriptor fd;
    int error = 0;
    const std::string temp = fCreateTemporary(path, fd, error);
    if (temp.empty()) return fFailed(path, error);
    error = fWriteAll(fd.fGet(), data, size);
    if (error == 0 && ::close(fd.fRelease()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return fFailed(temp, error);
    }
    SNewFileResult result = fPublishNewFile(temp, path);
    if (result.status == ENewFileStatus::Failed) ::unlink(temp.c_str());
    return result;
}

SNewFileResult fWriteFileOver(const std::string& path, const void* data, size_t size) {
    CDescriptor fd;
    int error = 0;
    const std::string temp = fCreateTemporary(path, fd, error);
    if (temp.empty()) return fFailed(path, error);
    error = fWriteAll(fd.fGet(), data, size);
    if (error == 0 && ::close(fd.fRelease()) != 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return fFailed(path, error);
    }
    return {ENewFileStatus::Done, ""};
}

}  // namespace os
