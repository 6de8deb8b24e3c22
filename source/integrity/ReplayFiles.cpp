#include "integrity/ReplayFiles.h"

#include "os/UntrustedFile.h"
#include "serialization/serializer.h"
#include "util/ReplayData.h"

namespace {

// The damage of one file, "" when it is a regular file within the limit that opens for
// reading (the open says what the permission bits alone do not: ACLs, a root reader);
// its size in bytes. Opened without waiting, read not at all.
std::string fFileProblem(const std::string& path, size_t limit, long long& bytes) {
    const os::SOpenResult opened = os::fOpenUntrustedFile(path, limit);
    if (!opened.fOk()) return opened.error;
    bytes = opened.size;
    return "";
}

}  // namespace

SReplayFilesCheck fCheckReplayFiles(const std::string& folder) {
    const std::string seedFile = folder + kReplaySeedFile;
    const std::string keyFile = folder + kReplayKeyFile;
    long long seedBytes = 0;
    long long keyBytes = 0;  // any length up to the longest game plays
    std::string problem = fFileProblem(seedFile, kSerializerFileLimit, seedBytes);
    if (problem.empty()) problem = fFileProblem(keyFile, kKeyFileLimit, keyBytes);
    if (problem.empty() && seedBytes != static_cast<long long>(kSeedBytes)) {
        problem = seedFile + ": " + std::to_string(seedBytes) + " bytes, a seed is exactly " +
                  std::to_string(kSeedBytes);
    }
    return SReplayFilesCheck{problem.empty(), problem};
}
