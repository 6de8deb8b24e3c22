// Commands the real-window tests run (xdotool, ImageMagick, x_probe), each for a bounded
// time: one that waits for what never comes (an xdotool --sync wait on a window that never
// maps) is stopped, and the test says what it waited for instead of sitting until the
// suite's time-out.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct SBoundedRun {
    int status = -1;        // the command's exit code; -1 when it could not be run
    bool timedOut = false;  // stopped after its time
    std::string out;        // its standard output, trailing white space removed
};

// Runs COMMAND through the shell for at most SECONDS. The output goes through a file, not
// a pipe: a command may leave a process behind (an error box forks) that would hold a
// pipe open.
inline SBoundedRun fRunBounded(const std::string& command, int seconds) {
    static std::atomic<int> counter{0};
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("morvane_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    const std::string quoted = [&] {
        std::string q = "'";
        for (char c : command) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }();
    const int raw = std::system(("timeout --kill-after=2 " + std::to_string(seconds) + " sh -c " +
                                 quoted + " >" + file.string() + " 2>/dev/null")
                                    .c_str());
    SBoundedRun run;
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.timedOut = run.status == 124 || run.status == 137;
    std::ifstream in(file);
    run.out.assign(std::istreambuf_iterator<char>(in), {});
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    while (!run.out.empty() && (run.out.back() == '\n' || run.out.back() == ' ')) {
        run.out.pop_back();
    }
    return run;
}

// Success when COMMAND ended with exit code 0 within SECONDS; otherwise a failure that
// names WHAT was waited for and how the wait ended.
//   ASSERT_TRUE(fWaitFor("the window to take the focus", "xdotool windowfocus --sync 42"));
inline ::testing::AssertionResult fWaitFor(const std::string& what, const std::string& command,
                                           int seconds = 10) {
    const SBoundedRun run = fRunBounded(command, seconds);
    if (run.status == 0) return ::testing::AssertionSuccess();
    if (run.timedOut) {
        return ::testing::AssertionFailure() << "gave up after " << seconds << " s waiting for "
                                             << what << " (" << command << ")";
    }
    return ::testing::AssertionFailure()
           << "waiting for " << what << ": exit code " << run.status << " (" << command << ")";
}
