#include "integrity/ReplayFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "integrity/Notice.h"
#include "lang/Text.h"
#include "util/ReplayData.h"

namespace {

// The damage of one file as a pattern and its places (Japanese; the language table has
// the English), "" when it is a readable regular file; its size in bytes.
struct SProblem {
    std::string pattern;
    std::vector<std::string> args;
};

const char* fKindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "{}: フォルダで、ふつうのファイルではありません";
    if (S_ISFIFO(mode)) return "{}: FIFO で、ふつうのファイルではありません";
    if (S_ISSOCK(mode)) return "{}: ソケットで、ふつうのファイルではありません";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "{}: デバイスで、ふつうのファイルではありません";
    return "{}: ふつうのファイルではありません";
}

SProblem fFileProblem(const std::string& path, long long& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return {"{}: ありません", {path}};
        return {"{}: {}", {path, std::strerror(errno)}};
    }
    if (!S_ISREG(info.st_mode)) return {fKindOf(info.st_mode), {path}};
    // Opening says what the permission bits alone do not (ACLs, a root reader).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {"{}: {}", {path, std::strerror(errno)}};
    ::close(fd);
    bytes = static_cast<long long>(info.st_size);
    return {};
}

// The pattern in English, its places filled.
std::string fEnglishText(const SProblem& p) {
    const ELanguage before = fGetLanguage();
    fSetLanguage(ELanguage::EN);
    std::string text = fFillPattern(fTr(p.pattern), p.args);
    fSetLanguage(before);
    return text;
}

}  // namespace

SReplayFilesCheck fCheckReplayFiles(const std::string& folder) {
    const std::string seedFile = folder + kReplaySeedFile;
    const std::string keyFile = folder + kReplayKeyFile;
    long long seedBytes = 0;
    long long keyBytes = 0;  // any length plays: the keys read up where the file ends
    SProblem problem = fFileProblem(seedFile, seedBytes);
    if (problem.pattern.empty()) problem = fFileProblem(keyFile, keyBytes);
    if (problem.pattern.empty() && seedBytes != static_cast<long long>(kSeedBytes)) {
        problem = {"{}: {} バイト、シードはちょうど {} バイトです",
                   {seedFile, std::to_string(seedBytes), std::to_string(kSeedBytes)}};
    }
    if (problem.pattern.empty()) return SReplayFilesCheck{true, "", "", {}};
    return SReplayFilesCheck{false, fEnglishText(problem), problem.pattern, problem.args};
}
