// The replay files' check: the damage named, file and reason, before anything is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "integrity/ReplayFiles.h"
#include "support/TempFolder.h"
#include "util/ReplayData.h"

namespace {

namespace fs = std::filesystem;

// Whether permission bits bind this process (not so for a root with its capabilities).
bool fPermissionsBind() {
    CTempFolder::fWriteText("probe", "x");
    fs::permissions("probe", fs::perms::none);
    // Opening is the real test: with all permission bits gone, a descriptor of 0 or more means
    // that the bits do not bind this process.
    const int fd = ::open("probe", O_RDONLY);
    if (fd >= 0) ::close(fd);
    fs::permissions("probe", fs::perms::owner_all);  // Windows removes no read-only file
    fs::remove("probe");
    return fd < 0;
}

TEST(ReplayFiles, NamesTheDamage) {
    // Must come before fPermissionsBind, which writes its probe file by a relative name, as the
    // cases do with theirs.
    CTempFolder folder;
    const std::string seed = "dat/replay/replay.dat";
    const std::string keys = "dat/replay/replay_key.dat";
    const bool permissions = fPermissionsBind();
    // Each case damages a fresh, whole pair of files and gives the exact problem text. The key
    // file's limit is tried from both sides: 24192111 bytes pass and 24192112 are refused. An
    // empty key file is usable, while a seed of any size but 4 is not.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* problem;  // "" when usable
        bool needsPermissions;
    } cases[] = {
        {"whole", [&] {}, "", false},
        {"empty key file", [&] { CTempFolder::fWriteText(keys, ""); }, "", false},
        {"seed missing", [&] { fs::remove(seed); }, "dat/replay/replay.dat: missing", false},
        {"keys missing", [&] { fs::remove(keys); }, "dat/replay/replay_key.dat: missing", false},
        {"seed a folder",
         [&] {
             // The file has to go first, as a folder cannot be created over a regular file of the
             // same name.
             fs::remove(seed);
             fs::create_directories(seed);
         },
         "dat/replay/replay.dat: a folder, not a regular file", false},
        {"keys an hour of frames", [&] { fs::resize_file(keys, kKeyFileLimit); }, "", false},
        {"keys longer than an hour", [&] { fs::resize_file(keys, kKeyFileLimit + 1); },
         "dat/replay/replay_key.dat: 24192112 bytes, more than the 24192111 a file of its kind "
         "may hold",
         false},
        {"seed empty", [&] { CTempFolder::fWriteText(seed, ""); },
         "dat/replay/replay.dat: 0 bytes, a seed is exactly 4", false},
        {"seed 1 byte", [&] { CTempFolder::fWriteText(seed, "1"); },
         "dat/replay/replay.dat: 1 bytes, a seed is exactly 4", false},
        {"seed 3 bytes", [&] { CTempFolder::fWriteText(seed, "123"); },
         "dat/replay/replay.dat: 3 bytes, a seed is exactly 4", false},
        {"seed 5 bytes", [&] { CTempFolder::fWriteText(seed, "12345"); },
         "dat/replay/replay.dat: 5 bytes, a seed is exactly 4", false},
        {"keys unreadable", [&] { fs::permissions(keys, fs::perms::none); },
         "dat/replay/replay_key.dat: Permission denied", true},
        {"folder unreadable", [&] { fs::permissions("dat/replay", fs::perms::owner_write); },
         "dat/replay/replay.dat: Permission denied", true},
#if !defined(_WIN32)
        // FIFOs and symbolic links as anyone can make them on POSIX.
        {"keys a FIFO",
         [&] {
             // mkfifo fails on a name that exists and its result is not looked at, so without this
             // the whole key file would stay and no problem be found.
             fs::remove(keys);
             ::mkfifo(keys.c_str(), 0644);
         },
         "dat/replay/replay_key.dat: a FIFO, not a regular file", false},
        {"keys a link to /dev/zero",
         [&] {
             fs::remove(keys);
             // The check follows the link and judges its target, hence a device in the expected
             // text and not a link.
             fs::create_symlink("/dev/zero", keys);
         },
         "dat/replay/replay_key.dat: a device, not a regular file", false},
        {"seed a FIFO",
         [&] {
             fs::remove(seed);
             ::mkfifo(seed.c_str(), 0644);
         },
         "dat/replay/replay.dat: a FIFO, not a regular file", false},
        {"seed a dangling link",
         [&] {
             fs::remove(seed);
             // The target is taken relative to dat/replay, where nothing is called gone. The link
             // itself exists, yet the seed counts as missing.
             fs::create_symlink("gone", seed);
         },
         "dat/replay/replay.dat: missing", false},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && !permissions) continue;  // root reads everything
        // The unreadable-folder case leaves dat/replay with the write bit only, and remove_all
        // could not list it then. On the first round the folder does not exist yet.
        if (fs::exists("dat/replay")) fs::permissions("dat/replay", fs::perms::owner_all);
        fs::remove_all("dat");
        // Both files are rebuilt for each case, so no damage carries over; the seed text is
        // exactly the 4 bytes required.
        CTempFolder::fWriteText(seed, "seed");
        CTempFolder::fWriteText(keys, std::string(112, '\0'));
        c.make();
        const SReplayFilesCheck check = fCheckReplayFiles();
        EXPECT_EQ(check.problem, c.problem);
        // The two results must agree: usable exactly when no problem is named.
        EXPECT_EQ(check.usable, std::string(c.problem).empty());
    }
    // Where the POSIX cases are left out, the unreadable-folder case can be the last one run, so
    // the rights are given back here before the temporary folder goes.
    fs::permissions("dat/replay", fs::perms::owner_all);
    // Another folder's files: named with the folder.
    EXPECT_EQ(fCheckReplayFiles("elsewhere/").problem, "elsewhere/dat/replay/replay.dat: missing");
}

}  // namespace
