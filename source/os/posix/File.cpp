/*
 * Thin layer over the POSIX file calls, with errno turned into results. fStat and fStatOpen share
 * fInfoOf, which reads errno on failure, so nothing may come between the system call and it. The
 * raw reads hide interruptions by signals, and fSyncStream joins stdio's buffer to the
 * descriptor's sync.
 */
#include "os/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "os/NewFile.h"

namespace os {
namespace {

EFileKind fKindOf(mode_t mode) {
    if (S_ISREG(mode)) return EFileKind::File;
    if (S_ISDIR(mode)) return EFileKind::Folder;
    if (S_ISFIFO(mode)) return EFileKind::Fifo;
    if (S_ISSOCK(mode)) return EFileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return EFileKind::Device;
    return EFileKind::Other;
}

SFileInfo fInfoOf(int result, const struct stat& st) {
    SFileInfo info;
    if (result != 0) {
        info.error = errno;
        return info;
    }
    info.kind = fKindOf(st.st_mode);
    info.size = static_cast<unsigned long long>(st.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    info.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL +
                      static_cast<long long>(st.st_mtim.tv_nsec);
    return info;
}

}  // namespace

SFileInfo fStat(const std::string& path) {
    struct stat st {};
    return fInfoOf(::stat(path.c_str(), &st), st);
}

SFileInfo fStatOpen(int fd) {
    struct stat st {};
    return fInfoOf(::fstat(fd, &st), st);
}

int fOpenForReading(const std::string& path) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once instead of hanging;
    // O_NOCTTY keeps a terminal device from becoming the process's controlling one.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

int fCreateForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long long fReadSome(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        // A signal came before any byte was read, so the call is simply made again; other errors
        // reach the caller as -1 with errno set.
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long long>(got);
    }
}

long long fReadAt(int fd, void* buffer, size_t size, long long offset) {
    for (;;) {
        // pread leaves the descriptor's own position alone, so these reads do not disturb
        // fReadSome.
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long long>(got);
    }
}

void fClose(int fd) {
    if (fd >= 0) ::close(fd);
}

std::FILE* fOpenStream(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

// On success the stream owns the descriptor: fclose closes it, and fClose must not be called on it
// too.
std::FILE* fStreamOf(int fd, const char* mode) { return ::fdopen(fd, mode); }

// fSyncFile knows the systems where a sync must not be asked for (the browser's).
bool fSyncStream(std::FILE* file) {
    // The flush has to come first, since fsync knows nothing of bytes still in the stream's
    // buffer.
    return std::fflush(file) == 0 && fSyncFile(::fileno(file)) == 0;
}

int fReplaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int fRemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

}  // namespace os
