#include "integrity/ReplayFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/ReplayData.h"

namespace {

const char* fKindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// The damage of one file, "" when it is a readable regular file; its size in bytes.
std::string fFileProblem(const std::string& path, long long& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return path + ": missing";
        return path + ": " + std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) return path + ": " + fKindOf(info.st_mode) + ", not a regular file";
    // Opening says what the permission bits alone do not (ACLs, a root reader).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    ::close(fd);
    bytes = static_cast<long long>(info.st_size);
    return "";
}

}  // namespace

SReplayFilesCheck fCheckReplayFiles(const std::string& folder) {
    const std::string seedFile = folder + kReplaySeedFile;
    const std::string keyFile = folder + kReplayKeyFile;
    long long seedBytes = 0;
    long long keyBytes = 0;  // any length plays: the keys read up where the file ends
    std::string problem = fFileProblem(seedFile, seedBytes);
    if (problem.empty()) problem = fFileProblem(keyFile, keyBytes);
    if (problem.empty() && seedBytes != static_cast<long long>(kSeedBytes)) {
        problem = seedFile + ": " + std::to_string(seedBytes) + " bytes, a seed is exactly " +
                  std::to_string(kSeedBytes);
    }
    return SReplayFilesCheck{problem.empty(), problem};
}
