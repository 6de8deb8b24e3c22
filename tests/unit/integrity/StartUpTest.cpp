// Temporary records left by processes that no longer run go at start-up; those of a
// running process, and every other file, stay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "integrity/StartUp.h"
#include "os/Process.h"
#include "support/Processes.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(StaleRecords, OnlyThoseOfEndedProcessesGo) {
    CTempFolder folder;
    const CRunningProcess running;
    const std::string dead = std::to_string(fEndedProcessId());
    const std::string alive = std::to_string(running.fId());
    const std::string self = std::to_string(os::fProcessId());
    const std::vector<std::string> stale = {
        "replay_key.dat." + dead + "-0.tmp", "replay.dat." + dead + "-1.tmp",
        "replay_key.dat." + self + "-3.tmp",  // this process has recorded nothing yet
    };
    const std::vector<std::string> kept = {
        "replay_key.dat." + alive + "-0.tmp",
        "replay.dat." + alive + "-7.tmp",
        "replay_key.dat",
        "replay.dat",
        "replay_key.dat." + dead + ".tmp",
        "notes.dat." + dead + "-0.tmp",
        "replay.dat." + dead + "-0.tmp.bak",
        "replay.dat.-1.tmp",
        "replay.dat." + dead + "-.tmp",
        "replay.dat." + dead + "x-0.tmp",
        "replay.dat.12345678901-0.tmp",
    };
    for (const auto& name : stale) CTempFolder::fWriteText("dat/replay/" + name, "x");
    for (const auto& name : kept) CTempFolder::fWriteText("dat/replay/" + name, "x");
    fs::create_directories("dat/replay/replay.dat." + dead + "-9.tmp");  // a folder stays
    std::vector<std::string> removed = fRemoveStaleRecords();
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = stale;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const auto& name : kept) EXPECT_TRUE(fs::exists("dat/replay/" + name)) << name;
    EXPECT_TRUE(fs::exists("dat/replay/replay.dat." + dead + "-9.tmp"));
    // No folder: nothing to do, no error.
    fs::remove_all("dat");
    EXPECT_TRUE(fRemoveStaleRecords().empty());
}

#if !defined(_WIN32)
TEST(HangUp, EndsAsTerminationDoes) {
    // In a child: SIGTERM is caught (as the platform does), SIGHUP must arrive as it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        static volatile sig_atomic_t terminated = 0;
        ::signal(SIGTERM, [](int) { terminated = 1; });
        fInstallSignalHandling();
        ::raise(SIGHUP);
        ::_exit(terminated == 1 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
