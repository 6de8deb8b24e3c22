#include "integrity/ReplayFiles.h"

#include <string>
#include <vector>

#include "integrity/Notice.h"
#include "lang/Text.h"
#include "os/UntrustedFile.h"
#include "serialization/serializer.h"
#include "util/ReplayData.h"

namespace {

// The damage of one file as a pattern and its places (Japanese; the language table has
// the English), "" when it is a regular file within the limit that opens for reading (the
// open says what the permission bits alone do not: ACLs, a root reader); its size in
// bytes. Opened without waiting, read not at all.
struct SProblem {
    std::string pattern;
    std::vector<std::string> args;
};

// What the file is instead of a regular one, from the reason the open gave.
const char* fKindPattern(const std::string& reason) {
    const auto is = [&](const char* kind) { return reason.starts_with(kind); };
    if (is("a folder")) return "{}: フォルダで、ふつうのファイルではありません";
    if (is("a FIFO")) return "{}: FIFO で、ふつうのファイルではありません";
    if (is("a socket")) return "{}: ソケットで、ふつうのファイルではありません";
    if (is("a device")) return "{}: デバイスで、ふつうのファイルではありません";
    return "{}: ふつうのファイルではありません";
}

SProblem fFileProblem(const std::string& path, size_t limit, long long& bytes) {
    const os::SOpenResult opened = os::fOpenUntrustedFile(path, limit);
    if (opened.fOk()) {
        bytes = opened.size;
        return {};
    }
    if (opened.status == os::EReadStatus::Missing) return {"{}: ありません", {path}};
    if (opened.status == os::EReadStatus::NotAFile) return {fKindPattern(opened.reason), {path}};
    return {"{}: {}", {path, opened.reason}};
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
    long long keyBytes = 0;  // any length up to the longest game plays
    SProblem problem = fFileProblem(seedFile, kSerializerFileLimit, seedBytes);
    if (problem.pattern.empty()) problem = fFileProblem(keyFile, kKeyFileLimit, keyBytes);
    if (problem.pattern.empty() && seedBytes != static_cast<long long>(kSeedBytes)) {
        problem = {"{}: {} バイト、シードはちょうど {} バイトです",
                   {seedFile, std::to_string(seedBytes), std::to_string(kSeedBytes)}};
    }
    if (problem.pattern.empty()) return SReplayFilesCheck{true, "", "", {}};
    return SReplayFilesCheck{false, fEnglishText(problem), problem.pattern, problem.args};
}
