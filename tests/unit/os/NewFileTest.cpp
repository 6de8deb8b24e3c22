// Files written into a folder others write to: each appears whole under its name or not
// at all; a name that exists (a file, a link, another process's file) is never replaced
// or written through; of two processes writing one name at once, exactly one gets it.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os/NewFile.h"
#include "os/Process.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using os::ENewFileStatus;

namespace {

os::SNewFileResult fWrite(const std::string& path, const std::string& bytes) {
    return os::fWriteNewFile(path, bytes.data(), bytes.size());
}

// No temporary file is left behind in the working folder.
bool fNoTemporaries() {
    for (const std::string& name : CTempFolder::fFileNames())
        if (os::fTemporaryFileOwner(name) >= 0) return false;
    return true;
}

TEST(NewFileTest, NameIsTakenOnlyWhereNothingIsThere) {
    const struct {
        const char* what;
        std::function<void()> make;  // what is at "entry.json" before the write
        ENewFileStatus status;
        const char* after;  // the bytes "entry.json" holds afterwards
    } cases[] = {
        {"nothing", [] {}, ENewFileStatus::Done, "new"},
        {"a file", [] { CTempFolder::fWriteText("entry.json", "old"); }, ENewFileStatus::Taken,
         "old"},
        {"an empty file", [] { CTempFolder::fWriteText("entry.json", ""); }, ENewFileStatus::Taken,
         ""},
#if !defined(_WIN32)
        // Links as anyone can make them on POSIX.
        {"a link to another file",
         [] {
             CTempFolder::fWriteText("victim", "keep");
             fs::create_symlink("victim", "entry.json");
         },
         ENewFileStatus::Taken, "keep"},
        {"a dangling link", [] { fs::create_symlink("nowhere", "entry.json"); },
         ENewFileStatus::Taken, ""},
#endif
    };
    for (const auto& c : cases) {
        // Both ways of taking the name: in one step (a hard link; on Windows a rename that
        // may not replace), and the claim that file systems without links need.
        for (const bool byClaim : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byClaim ? ", by claim" : ", by link"));
            CTempFolder folder;
            c.make();
            os::SNewFileResult result;
            if (byClaim) {
                CTempFolder::fWriteText("entry.json.1-1.tmp", "new");
                result = os::fPublishByClaim("entry.json.1-1.tmp", "entry.json");
            } else {
                result = fWrite("entry.json", "new");
            }
            EXPECT_EQ(result.status, c.status) << result.error;
            EXPECT_EQ(CTempFolder::fReadText("entry.json"), c.after);
            EXPECT_FALSE(fs::exists("nowhere"));  // a dangling link is not followed
            if (fs::exists("victim")) {
                EXPECT_EQ(CTempFolder::fReadText("victim"), "keep");
            }
            EXPECT_TRUE(fNoTemporaries());
        }
    }
}

TEST(NewFileTest, FolderThatTakesNothingFailsNamingThePath) {
    CTempFolder folder;
    const os::SNewFileResult missing = fWrite("no/such/entry.json", "x");
    EXPECT_EQ(missing.status, ENewFileStatus::Failed);
    EXPECT_EQ(missing.error, "no/such/entry.json: No such file or directory");
#if !defined(_WIN32)
    if (::geteuid() == 0) return;  // root writes into any folder
    fs::create_directory("locked");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    const os::SNewFileResult locked = fWrite("locked/entry.json", "x");
    EXPECT_EQ(locked.status, ENewFileStatus::Failed);
    EXPECT_EQ(locked.error, "locked/entry.json: Permission denied");
    fs::permissions("locked", fs::perms::owner_all);
#endif
}

// Writing over: what is at the name (a file, on POSIX a link) is replaced, never written
// through; a reader finds the old bytes or the new, whole.
TEST(NewFileTest, WritingOverReplacesWhatIsThereWhole) {
    const struct {
        const char* what;
        std::function<void()> make;  // what is at "export.morvane" before the write
    } cases[] = {
        {"nothing", [] {}},
        {"a longer file", [] { CTempFolder::fWriteText("export.morvane", std::string(500, 'o')); }},
#if !defined(_WIN32)
        {"a link to another file",
         [] {
             CTempFolder::fWriteText("victim", "keep");
             fs::create_symlink("victim", "export.morvane");
         }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        c.make();
        const std::string bytes = "new bytes";
        const os::SNewFileResult result =
            os::fWriteFileOver("export.morvane", bytes.data(), bytes.size());
        EXPECT_EQ(result.status, ENewFileStatus::Done) << result.error;
        EXPECT_EQ(CTempFolder::fReadText("export.morvane"), bytes);
        EXPECT_FALSE(fs::is_symlink("export.morvane"));
        if (fs::exists("victim")) {
            EXPECT_EQ(CTempFolder::fReadText("victim"), "keep");
        }
        EXPECT_TRUE(fNoTemporaries());
    }
    CTempFolder folder;
    const os::SNewFileResult missing = os::fWriteFileOver("no/such/export.morvane", "x", 1);
    EXPECT_EQ(missing.status, ENewFileStatus::Failed);
    EXPECT_EQ(missing.error, "no/such/export.morvane: No such file or directory");
}

#if !defined(_WIN32)
// Two processes write the same name at the same moment, twenty times: one takes it and
// the other is told, and the file is whole, the winner's.
TEST(NewFileTest, OfTwoProcessesWritingOneNameExactlyOneTakesIt) {
    CTempFolder folder;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "race" + std::to_string(round);
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (char who : {'a', 'b'}) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(gate[1]);
                char go = 0;
                if (::read(gate[0], &go, 1) != 0) ::_exit(3);  // waits for the gate to close
                const std::string bytes(64 * 1024, who);
                const os::SNewFileResult r = os::fWriteNewFile(name, bytes.data(), bytes.size());
                ::_exit(r.status == ENewFileStatus::Done    ? 0
                        : r.status == ENewFileStatus::Taken ? 1
                                                            : 2);
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);  // both go
        std::vector<int> codes;
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            codes.push_back(WEXITSTATUS(status));
        }
        ASSERT_TRUE((codes == std::vector<int>{0, 1}) || (codes == std::vector<int>{1, 0}));
        const char winner = codes[0] == 0 ? 'a' : 'b';
        EXPECT_EQ(CTempFolder::fReadText(name), std::string(64 * 1024, winner));
    }
    EXPECT_TRUE(fNoTemporaries());
}
#endif

TEST(NewFileTest, TemporaryNamesTellTheirProcess) {
    const struct {
        const char* name;
        long long owner;
    } cases[] = {
        {"20261224-080000-9d6e3c71.json.4242-0.tmp", 4242},
        {"x.keys.zst.1-17.tmp", 1},
        {"replay_key.dat.99-3.tmp", 99},
        {"20261224-080000-9d6e3c71.json", -1},
        {"x.json.tmp", -1},
        {"x.json.42.tmp", -1},
        {"x.json.42-.tmp", -1},
        {"x.json.-3.tmp", -1},
        {"x.json.4a-3.tmp", -1},
        {".4242-0.tmp", -1},
        {"x.json.12345678901-0.tmp", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(os::fTemporaryFileOwner(c.name), c.owner) << c.name;
    // The name fWriteNewFile gives its temporary file is one it tells.
    CTempFolder folder;
    const std::string own = "e.json." + std::to_string(os::fProcessId()) + "-0.tmp";
    EXPECT_EQ(os::fTemporaryFileOwner(own), static_cast<long long>(os::fProcessId()));
}

}  // namespace
