#include "integrity/StartUp.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <system_error>

#include "integrity/Notice.h"

namespace fs = std::filesystem;

namespace {

bool fRuns(long long pid) {
    if (pid <= 0 || pid > 0x7fffffff) return false;
    // A start-up has written no temporary file yet: one with its own number is older.
    if (pid == static_cast<long long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void fOnHangUp(int /*signal*/) {
    // Async-signal-safe: whatever handles SIGTERM now (the platform's quit) handles this.
    ::raise(SIGTERM);
}

}  // namespace

std::vector<std::string> fRemoveStaleRecords(const std::string& folder) {
    static const std::regex kTemporary(
        R"((replay_key\.dat|replay\.dat)\.([0-9]{1,10})-[0-9]+\.tmp)");
    std::vector<std::string> removed;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return removed;  // no folder: nothing left behind
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, kTemporary)) continue;
        if (fRuns(std::stoll(match[2].str()))) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            removed.push_back(name);
        } else if (removeError) {
            fWarn("cannot remove the stale record '" + it->path().string() +
                  "': " + removeError.message());
        }
    }
    return removed;
}

void fInstallSignalHandling() {
    struct sigaction hangUp {};
    hangUp.sa_handler = fOnHangUp;
    sigemptyset(&hangUp.sa_mask);
    ::sigaction(SIGHUP, &hangUp, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void fPrepareStartUp() {
    fInstallSignalHandling();
    fRemoveStaleRecords();
}
