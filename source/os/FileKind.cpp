/*
 * Holds the file helpers that need no system call of their own, built on fOpenForReading,
 * fReadSome and fClose.
 */
#include "os/File.h"

namespace os {

const char* fKindName(EFileKind kind) {
    switch (kind) {
        case EFileKind::Folder:
            return "a folder";
        case EFileKind::Fifo:
            return "a FIFO";
        case EFileKind::Socket:
            return "a socket";
        case EFileKind::Device:
            return "a device";
        default:
            return "not a regular file";
    }
}

bool fCanRead(const std::string& path) {
    const int fd = fOpenForReading(path);
    fClose(fd);
    return fd >= 0;
}

size_t fReadUpTo(int fd, void* buffer, size_t size) {
    auto* to = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    while (got < size) {
        const long long r = fReadSome(fd, to + got, size - got);
        // End of file and a read error both stop here, so a short count does not tell which. With
        // size 10, a read of 4 leaves 6 to ask for.
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

}  // namespace os
