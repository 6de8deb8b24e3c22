// The library's files on disk: each game kept under a name no other entry or process has
// (a name taken, an orphaned half, a planted link, two processes at once), and what
// unfinished writes leave removed at start-up while what may still be finishing stays.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "os/NewFile.h"
#include "os/Process.h"
#include "records/Library.h"
#include "support/TempFolder.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "lib";

std::vector<unsigned char> fKeys(int frames) {
    std::vector<unsigned char> keys(static_cast<size_t>(frames) * kKeyFrameBytes, 0);
    for (size_t i = 0; i < keys.size(); i += 5 * kKeyFrameBytes + 4) keys[i] = 1;
    return keys;
}

SGameFigures fFigures(int32_t score) {
    SGameFigures f;
    f.seed = 0x1234;
    f.score = score;
    f.stages = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    return f;
}

// Makes the file (a link itself, not what it leads to) last written that long ago.
void fAge(const std::string& path, int seconds) {
#if defined(_WIN32)
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
#else
    const timespec now{::time(nullptr) - seconds, 0};
    const timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
#endif
}

TEST(LibraryFilesTest, EachGameTakesANameOfItsOwn) {
    CTempFolder folder;
    const SLibraryEntry first = fAddEntry(kFolder, fKeys(100), fFigures(100));
    // Kept in the same second, with the same seed: the next name.
    const SLibraryEntry second = fAddEntry(kFolder, fKeys(200), fFigures(200));
    EXPECT_EQ(second.name, first.name + "-2");
    // The next name's metadata is someone's half (its keys gone) and its keys name a link
    // to a file outside (on Windows someone's keys): neither is replaced or written through.
    CTempFolder::fWriteText(fMetaPath(kFolder, first.name + "-3"), "{\"someone's\": 1}");
    CTempFolder::fWriteText("victim", "keep");
#if defined(_WIN32)
    CTempFolder::fWriteText(fKeysPath(kFolder, first.name + "-4"), "someone's keys");
#else
    fs::create_symlink("../victim", fKeysPath(kFolder, first.name + "-4"));
#endif
    const SLibraryEntry fifth = fAddEntry(kFolder, fKeys(300), fFigures(300));
    EXPECT_EQ(fifth.name, first.name + "-5");
    EXPECT_EQ(CTempFolder::fReadText(fMetaPath(kFolder, first.name + "-3")), "{\"someone's\": 1}");
    EXPECT_FALSE(fs::exists(fKeysPath(kFolder, first.name + "-3")));
    EXPECT_EQ(CTempFolder::fReadText("victim"), "keep");

    std::vector<int32_t> scores;
    for (const SLibraryEntry& e : fLoadLibrary(kFolder)) scores.push_back(e.claimed.score);
    std::sort(scores.begin(), scores.end());
    EXPECT_EQ(scores, (std::vector<int32_t>{100, 200, 300}));
    for (const auto& entry : fs::directory_iterator(kFolder))  // no temporary file is left
        EXPECT_LT(os::fTemporaryFileOwner(entry.path().filename().string()), 0) << entry.path();
    // A game no reader would take is not kept at all.
    EXPECT_THROW(fAddEntry(kFolder, fKeys(kMaxGameFrames + 1), fFigures(1)), CError);
}

#if !defined(_WIN32)
// Every entry of the folder read back: its claims and its whole stream.
std::vector<SLibraryEntry> fReadAll() {
    std::vector<SLibraryEntry> entries = fLoadLibrary(kFolder);
    for (const SLibraryEntry& e : entries) EXPECT_EQ(fReadKeys(e).size(), e.claimed.frames * 112u);
    return entries;
}

// Two games kept at the same moment by two processes, ten times over: twenty whole
// entries under twenty names.
TEST(LibraryFilesTest, TwoProcessesKeepingAtOnceKeepBoth) {
    CTempFolder folder;
    fs::create_directory(kFolder);
    for (int round = 0; round < 10; ++round) {
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int32_t score : {round * 2, round * 2 + 1}) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(gate[1]);
                char go = 0;
                if (::read(gate[0], &go, 1) != 0) ::_exit(3);
                try {
                    fAddEntry(kFolder, fKeys(500), fFigures(score));
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    std::set<int32_t> scores;
    for (const SLibraryEntry& e : fReadAll()) scores.insert(e.claimed.score);
    EXPECT_EQ(scores.size(), 20u);
}
#endif

TEST(LibraryFilesTest, StartUpRemovesWhatUnfinishedWritesLeft) {
    CTempFolder folder;
    fs::create_directory(kFolder);
#if defined(_WIN32)
    // Windows gives process ids in fours, far below this one; this process runs.
    const std::string dead = "4294967292";
    const std::string alive = std::to_string(os::fProcessId());
#else
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getppid());
#endif
    const struct {
        const char* what;
        std::string name;
        int age;  // seconds
        bool link;
        bool removed;
    } cases[] = {
        {"a whole entry's keys", "whole.keys.zst", 3600, false, false},
        {"a whole entry's metadata", "whole.json", 3600, false, false},
        {"keys without metadata, old", "half.keys.zst", 120, false, true},
        {"keys without metadata, just written", "fresh.keys.zst", 5, false, false},
        {"a temporary file of a process gone", "a.json." + dead + "-0.tmp", 5, false, true},
        {"a temporary file of a running process", "b.json." + alive + "-3.tmp", 5, false, false},
        {"the same, old", "c.keys.zst." + alive + "-4.tmp", 120, false, true},
#if !defined(_WIN32)
        {"a link named as a half", "link.keys.zst", 120, true, false},
#endif
        {"a person's own file", "notes.txt", 3600, false, false},
    };
    CTempFolder::fWriteText("target", "x");
    for (const auto& c : cases) {
        const std::string path = std::string(kFolder) + "/" + c.name;
        if (c.link)
            fs::create_symlink("../target", path);
        else
            CTempFolder::fWriteText(path, "x");
        fAge(path, c.age);
    }
    const std::vector<std::string> removed = fRemoveLibraryLeftovers(kFolder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool there = fs::symlink_status(std::string(kFolder) + "/" + c.name).type() !=
                           fs::file_type::not_found;
        EXPECT_EQ(there, !c.removed);
        EXPECT_EQ(std::count(removed.begin(), removed.end(), c.name), c.removed ? 1 : 0);
    }
    EXPECT_TRUE(fs::exists("target"));
    EXPECT_TRUE(fRemoveLibraryLeftovers("no/such/folder").empty());
}

}  // namespace
