/*
 * Clears leftover temporary records and sets up signals before play. fRemoveStaleRecords lists the
 * folder, reads a process id out of each name and deletes the file only if that process is gone.
 * Failures to list or delete never stop start-up.
 */
#include "integrity/StartUp.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "os/Process.h"
#include "os/Signals.h"
#include "util/Define.h"

namespace fs = std::filesystem;

namespace {

bool fRuns(long long pid) {
    // A start-up has written no temporary file yet: one with its own number is older.
    if (pid == static_cast<long long>(os::fProcessId())) return false;
    return os::fProcessRuns(pid);
}

// The process id in a temporary record's name, "replay_key.dat.PID-N.tmp" or
// "replay.dat.PID-N.tmp"; -1 for any other name.
long long fTemporaryRecordPid(const std::string& name) {
    // For example "replay.dat.123-4.tmp" loses its stem and ".tmp", leaving "123-4", and gives
    // 123.
    std::string_view rest = name;
    bool known = false;
    for (const char* file : {kReplayKeyFile, kReplaySeedFile}) {
        const std::string stem = fs::path(file).filename().string() + ".";
        if (rest.substr(0, stem.size()) == stem) {
            rest.remove_prefix(stem.size());
            known = true;
            break;
        }
    }
    // The size test comes first: with fewer than 4 characters size() - 4 would wrap round and
    // substr would throw.
    if (!known || rest.size() < 4 || rest.substr(rest.size() - 4) != ".tmp") return -1;
    rest.remove_suffix(4);
    const size_t dash = rest.find('-');
    // Both numbers must be non-empty, as the digit test below passes an empty one, and ten digits
    // at most keep stoll from overflowing.
    if (dash == std::string_view::npos || dash == 0 || dash > 10 || dash + 1 == rest.size())
        return -1;
    const auto digits = [](std::string_view v) {
        return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return -1;
    return std::stoll(std::string(rest.substr(0, dash)));
}

}  // namespace

std::vector<std::string> fRemoveStaleRecords(const std::string& folder) {
    std::vector<std::string> removed;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return removed;  // no folder: nothing left behind
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        const long long pid = fTemporaryRecordPid(name);
        // -1 marks a name that is not a temporary record, so other files in the folder are left
        // alone.
        if (pid < 0 || fRuns(pid)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        // False without an error means the file was already gone: neither listed nor warned about.
        if (fs::remove(it->path(), removeError)) {
            removed.push_back(name);
        } else if (removeError) {
            fWarn("cannot remove the stale record '" + it->path().string() +
                  "': " + removeError.message());
        }
    }
    return removed;
}

void fInstallSignalHandling() { os::fInstallSignalHandling(); }

void fPrepareStartUp() {
    fInstallSignalHandling();
    fRemoveStaleRecords();
}
