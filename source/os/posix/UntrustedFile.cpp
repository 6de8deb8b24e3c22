/*
 * Opens and reads files whose kind and size cannot be taken for granted, refusing what is not a
 * regular file or is larger than the caller's limit. A read goes through the open, which checks
 * the path first and the open descriptor second, and then applies the limit once more to the bytes
 * that arrive. Failures come back as a status with two texts, one naming the path and one without
 * it. The stamps take identity, size and times from the same system data, either for one path or
 * for the entries of a folder as it is listed.
 */
#include "os/UntrustedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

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

// The path may hold any bytes, so it goes through fPrintable before it enters error; reason is the
// bare text without the path.
SReadResult fFailure(EReadStatus status, const std::string& path, const std::string& why) {
    SReadResult result;
    result.status = status;
    result.error = fPrintable(path) + ": " + why;
    result.reason = why;
    return result;
}

// strerror_r answers the text (GNU) or fills the buffer and answers 0 (XSI, as in the
// browser's C library): either way the text.
[[maybe_unused]] std::string fErrorTextOf(const char* answered, const char* /*buffer*/) {
    return answered;
}
// The return type of strerror_r picks the overload at compile time, so one of the two stays unused
// in a build, hence the attributes.
[[maybe_unused]] std::string fErrorTextOf(int answered, const char* buffer) {
    return answered == 0 ? buffer : "error";
}

// The system's text for an error, from this thread's own buffer.
std::string fErrorText(int error) {
    char text[128] = "";
    return fErrorTextOf(::strerror_r(error, text, sizeof text), text);
}

// ENOENT alone becomes Missing, so a caller can tell an absent file from one that is there but
// cannot be read.
SReadResult fFailureFromErrno(const std::string& path, int error) {
    if (error == ENOENT) return fFailure(EReadStatus::Missing, path, "missing");
    if (error == ENOMEM) return fFailure(EReadStatus::Failed, path, "out of memory");
    return fFailure(EReadStatus::Failed, path, fErrorText(error));
}

// A negative count means the true size is unknown, as when the limit was passed while reading.
// Otherwise 70000 with a limit of 65536 gives "70000 bytes, more than the 65536 a file of its kind
// may hold".
std::string fTooLarge(long long bytes, size_t limit) {
    const std::string most = std::to_string(limit);
    if (bytes < 0) return "more than the " + most + " bytes a file of its kind may hold";
    return std::to_string(bytes) + " bytes, more than the " + most + " a file of its kind may hold";
}

// Reads to the end, or to one byte past the limit to tell a file that grew while read.
// Answers 0, or the errno of the failed read.
int fReadAll(int fd, size_t limit, std::string& bytes) {
    char chunk[64 * 1024];
    for (;;) {
        // With a limit of 100 and 90 bytes held, room is 11, so at most 101 bytes are gathered
        // however long the file has become.
        const size_t room = std::min(sizeof chunk, limit + 1 - bytes.size());
        const ssize_t got = ::read(fd, chunk, room);
        // A signal came before any data did; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        bytes.append(chunk, static_cast<size_t>(got));
        // Passing the limit is no read error: the answer is still 0, and the caller finds it out
        // from the size of bytes.
        if (bytes.size() > limit) return 0;
    }
}

SOpenResult fOpenFailure(EReadStatus status, const std::string& path, const std::string& why) {
    SOpenResult result;
    result.status = status;
    result.error = fPrintable(path) + ": " + why;
    result.reason = why;
    return result;
}

// Reuses the errno mapping of the read results, so opening and reading report the same error in
// the same words.
SOpenResult fOpenFailureFromErrno(const std::string& path, int error) {
    SReadResult failed = fFailureFromErrno(path, error);
    SOpenResult result;
    result.status = failed.status;
    result.error = std::move(failed.error);
    result.reason = std::move(failed.reason);
    return result;
}

std::string fNotRegular(mode_t mode) { return std::string(fKindOf(mode)) + ", not a regular file"; }

// One number compares more easily than two fields: 2 s and 5 ns become 2000000005.
long long fNanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + static_cast<long long>(t.tv_nsec);
}

// Device and inode together identify the file. The change time is kept beside the modification
// time because it moves even when a program sets the modification time back.
SFileStamp fStampFrom(const struct stat& info) {
    SFileStamp stamp;
    stamp.there = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<long long>(info.st_size);
    stamp.modifiedNs = fNanoseconds(info.st_mtim);
    stamp.changedNs = fNanoseconds(info.st_ctim);
    return stamp;
}

}  // namespace

CDescriptor::~CDescriptor() {
    if (fd >= 0) ::close(fd);
}

// Closes the descriptor it holds before taking the other's. The self check keeps an assignment to
// itself from closing the very descriptor it should keep.
CDescriptor& CDescriptor::operator=(CDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.fRelease();
    }
    return *this;
}

SOpenResult fOpenUntrustedFile(const std::string& path, size_t limit) {
    // Looked at before it is opened: a device is never opened at all, a FIFO never
    // waited on. The open itself cannot block either, should the path change between.
    struct stat info {};
    // stat follows links, so a link to a regular file is accepted and judged by what it leads to.
    if (::stat(path.c_str(), &info) != 0) return fOpenFailureFromErrno(path, errno);
    if (!S_ISREG(info.st_mode))
        return fOpenFailure(EReadStatus::NotAFile, path, fNotRegular(info.st_mode));
    // A file of exactly limit bytes still passes.
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return fOpenFailure(EReadStatus::TooLarge, path,
                            fTooLarge(static_cast<long long>(info.st_size), limit));

    // O_NONBLOCK lets the open of a FIFO return at once, O_CLOEXEC keeps the descriptor out of
    // programs started later, and O_NOCTTY keeps a terminal from becoming the controlling one.
    CDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.fGet() < 0) return fOpenFailureFromErrno(path, errno);
    // The path may lead to another file by now, so kind and size are asked again of the
    // descriptor, which stays with the file it opened.
    if (::fstat(fd.fGet(), &info) != 0) return fOpenFailureFromErrno(path, errno);
    if (!S_ISREG(info.st_mode))
        return fOpenFailure(EReadStatus::NotAFile, path, fNotRegular(info.st_mode));
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return fOpenFailure(EReadStatus::TooLarge, path,
                            fTooLarge(static_cast<long long>(info.st_size), limit));
    SOpenResult result;
    result.status = EReadStatus::Ok;
    // From here the result owns the descriptor; on the earlier returns fd closes it on leaving the
    // function.
    result.file = std::move(fd);
    result.size = static_cast<long long>(info.st_size);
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
    // reserve and append can throw for want of memory or for a length beyond what a string can
    // hold; both are answered as a failed read, and opened still closes the file.
    try {
        // The size is only a hint, as the file may change while it is read. The extra byte leaves
        // room for the one that shows the limit was passed.
        result.bytes.reserve(std::min(static_cast<size_t>(opened.size), limit) + 1);
        const int error = fReadAll(opened.file.fGet(), limit, result.bytes);
        if (error != 0) return fFailureFromErrno(path, error);
    } catch (const std::bad_alloc&) {
        return fFailure(EReadStatus::Failed, path, "out of memory");
    } catch (const std::length_error&) {
        return fFailure(EReadStatus::Failed, path, "out of memory");
    }
    // The file fitted when it was opened and grew since. Its real size is unknown because reading
    // stopped early, hence the -1.
    if (result.bytes.size() > limit)
        return fFailure(EReadStatus::TooLarge, path, fTooLarge(-1, limit));
    result.status = EReadStatus::Ok;
    return result;
}

SFileStamp fStampOf(const std::string& path) {
    struct stat info {};
    // Any failure, not only a missing file, answers a default stamp.
    if (::stat(path.c_str(), &info) != 0) return {};
    return fStampFrom(info);
}

// The open listing, and the entry name fNext gave last, which fStamp looks up.
struct CFolderStamps::SState {
    DIR* folder = nullptr;
    std::string name;
};

// An empty name means the current folder. A folder that cannot be opened leaves a null pointer,
// and fNext then answers false at once, as for an empty folder.
CFolderStamps::CFolderStamps(const std::string& folder) : state(std::make_unique<SState>()) {
    state->folder = ::opendir(folder.empty() ? "." : folder.c_str());
}

CFolderStamps::~CFolderStamps() {
    if (state->folder != nullptr) ::closedir(state->folder);
}

bool CFolderStamps::fNext(std::string& name) {
    if (state->folder == nullptr) return false;
    while (const dirent* entry = ::readdir(state->folder)) {
        const std::string_view found = entry->d_name;
        if (found == "." || found == "..") continue;
        // Copied, because the next readdir may overwrite the entry that found points into.
        state->name = found;
        name = state->name;
        return true;
    }
    return false;
}

// Speaks of the entry fNext answered last, so fNext must have answered true before. Links are
// followed, as in fStampOf.
SFileStamp CFolderStamps::fStamp() const {
    // One look beside the listing, the folder's own descriptor naming where.
    struct stat info {};
    // The null test comes first because dirfd needs an open listing.
    if (state->folder == nullptr ||
        ::fstatat(::dirfd(state->folder), state->name.c_str(), &info, 0) != 0)
        return {};
    return fStampFrom(info);
}

}  // namespace os
