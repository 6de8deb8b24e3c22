#include "integrity/ReplayFiles.h"

#include <cerrno>
#include <cstring>

#include "os/File.h"
#include "util/ReplayData.h"

namespace {

// The damage of one file, "" when it is a readable regular file; its size in bytes.
std::string fFileProblem(const std::string& path, long long& bytes) {
    const os::SFileInfo info = os::fStat(path);
    if (info.error != 0) {
        if (info.error == ENOENT) return path + ": missing";
        return path + ": " + std::strerror(info.error);
    }
    if (info.kind != os::EFileKind::File)
        return path + ": " + os::fKindName(info.kind) + ", not a regular file";
    // Opening says what the permission bits alone do not (ACLs, a root reader).
    const int fd = os::fOpenForReading(path);
    if (fd < 0) return path + ": " + std::strerror(errno);
    os::fClose(fd);
    bytes = static_cast<long long>(info.size);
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
