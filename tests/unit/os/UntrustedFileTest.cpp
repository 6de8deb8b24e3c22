// Reading a file from a folder a person can write to: whatever sits at the path (a FIFO,
// a device, a folder, a link to one, a file beyond the limit), the read ends at once
// with the path and the reason, and only a regular file within the limit is read.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "os/File.h"
#include "os/UntrustedFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using os::EReadStatus;

namespace {

struct SCase {
    const char* what;
    std::function<void()> make;  // makes what path names, in the working folder
    const char* path;
    EReadStatus status;
    const char* says;  // the whole error, "" when Ok
};

#if !defined(_WIN32)
void fSymlink(const char* to, const char* at) { ASSERT_EQ(::symlink(to, at), 0) << to; }

// A bound Unix socket: a file-system entry that is neither a file nor a FIFO.
void fSocket(const char* at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, at, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the entry stays
}
#endif

TEST(UntrustedFileTest, EveryKindOfEntryIsReadOrRefusedAtOnce) {
    constexpr size_t kLimit = 1000;
    const SCase cases[] = {
        {"a small file", [] { CTempFolder::fWriteText("target", "volume = 5\n"); }, "target",
         EReadStatus::Ok, ""},
        {"exactly the limit", [] { CTempFolder::fWriteText("target", std::string(kLimit, 'x')); },
         "target", EReadStatus::Ok, ""},
        {"an empty file", [] { CTempFolder::fWriteText("target", ""); }, "target", EReadStatus::Ok,
         ""},
        {"nothing", [] {}, "target", EReadStatus::Missing, "target: missing"},
        {"nothing in a missing folder", [] {}, "gone/target", EReadStatus::Missing,
         "gone/target: missing"},
        {"one byte beyond the limit",
         [] { CTempFolder::fWriteText("target", std::string(kLimit + 1, 'x')); }, "target",
         EReadStatus::TooLarge,
         "target: 1001 bytes, more than the 1000 a file of its kind may hold"},
        {"a folder", [] { fs::create_directory("target"); }, "target", EReadStatus::NotAFile,
         "target: a folder, not a regular file"},
#if defined(_WIN32)
        {"the null device", [] {}, "NUL", EReadStatus::NotAFile,
         "NUL: a device, not a regular file"},
#else
        // Links, FIFOs, devices and sockets as anyone can make them on POSIX.
        {"a link to a file",
         [] {
             CTempFolder::fWriteText("real", "volume = 5\n");
             fSymlink("real", "target");
         },
         "target", EReadStatus::Ok, ""},
        {"a dangling link", [] { fSymlink("nowhere", "target"); }, "target", EReadStatus::Missing,
         "target: missing"},
        {"a FIFO no one writes to", [] { ASSERT_EQ(::mkfifo("target", 0600), 0); }, "target",
         EReadStatus::NotAFile, "target: a FIFO, not a regular file"},
        {"a link to a FIFO",
         [] {
             ASSERT_EQ(::mkfifo("fifo", 0600), 0);
             fSymlink("fifo", "target");
         },
         "target", EReadStatus::NotAFile, "target: a FIFO, not a regular file"},
        {"a link to /dev/zero", [] { fSymlink("/dev/zero", "target"); }, "target",
         EReadStatus::NotAFile, "target: a device, not a regular file"},
        {"a link to /dev/urandom", [] { fSymlink("/dev/urandom", "target"); }, "target",
         EReadStatus::NotAFile, "target: a device, not a regular file"},
        {"a socket", [] { fSocket("target"); }, "target", EReadStatus::NotAFile,
         "target: a socket, not a regular file"},
        {"a path through a file", [] { CTempFolder::fWriteText("file", "x"); }, "file/target",
         EReadStatus::Failed, "file/target: Not a directory"},
#endif
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        c.make();
        const std::string path = c.path;
        const auto start = std::chrono::steady_clock::now();
        const os::SReadResult read = os::fReadUntrustedFile(path, kLimit);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(100));
        EXPECT_EQ(read.status, c.status) << read.error;
        EXPECT_EQ(read.fOk(), c.status == EReadStatus::Ok);
        if (read.fOk()) {
            EXPECT_EQ(read.bytes, CTempFolder::fReadText(path));
            EXPECT_EQ(read.error, "");
        } else {
            EXPECT_TRUE(read.bytes.empty());
            EXPECT_EQ(read.error, c.says);
            EXPECT_EQ(path + ": " + read.reason, c.says);
        }
        // Opening alone looks and refuses alike, and hands over a descriptor to read from.
        const os::SOpenResult opened = os::fOpenUntrustedFile(path, kLimit);
        EXPECT_EQ(opened.status, c.status);
        EXPECT_EQ(opened.error, read.error);
        EXPECT_EQ(opened.file.fGet() >= 0, opened.fOk());
        if (opened.fOk()) {
            EXPECT_EQ(opened.size, static_cast<long long>(read.bytes.size()));
            std::string again(read.bytes.size() + 1, '\0');
            EXPECT_EQ(os::fReadSome(opened.file.fGet(), again.data(), again.size()),
                      static_cast<long long>(read.bytes.size()));
        }
    }
}

// A stamp tells a file that is the same from one changed in any way a person can change
// it: its bytes (even with the old time put back), replaced by another, or gone.
TEST(UntrustedFileTest, StampTellsEveryChangeOfAFile) {
    CTempFolder folder;
    const struct {
        const char* what;
        std::function<void()> change;
        bool same;
    } cases[] = {
        {"nothing done", [] {}, true},
        {"read", [] { CTempFolder::fReadText("entry"); }, true},
        {"its bytes changed, as long as before, the time put back",
         [] {
             const fs::file_time_type before = fs::last_write_time("entry");
             CTempFolder::fWriteText("entry", "score 999");
             fs::last_write_time("entry", before);
         },
         false},
        {"replaced by another file",
         [] {
             CTempFolder::fWriteText("other", "score 100");
             fs::rename("other", "entry");
         },
         false},
        {"removed", [] { fs::remove("entry"); }, false},
#if !defined(_WIN32)
        {"a FIFO in its place",
         [] {
             fs::remove("entry");
             ASSERT_EQ(::mkfifo("entry", 0600), 0);
         },
         false},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("entry");
        CTempFolder::fWriteText("entry", "score 100");
        const os::SFileStamp before = os::fStampOf("entry");
        ASSERT_TRUE(before.there && before.regular);
        EXPECT_EQ(before.size, 9);
        // A change within the same tick of the clock still shows in the file's own time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.change();
        EXPECT_EQ(os::fStampOf("entry") == before, c.same);
    }
    EXPECT_FALSE(os::fStampOf("nowhere").there);
}

// A folder listed with its stamps gives each entry once, stamped as a look at the entry
// itself stamps it: a listing's stamps tell the same changes.
TEST(UntrustedFileTest, ListedStampsAreTheStampsOfEachEntry) {
    CTempFolder folder;
    fs::create_directory("lib");
    std::set<std::string> made;
    for (int i = 0; i < 300; ++i) {  // more than one of the system's listing buffers
        const std::string name = "entry-" + std::to_string(i) + ".json";
        CTempFolder::fWriteText("lib/" + name, std::string(static_cast<size_t>(i), 'x'));
        made.insert(name);
    }
    fs::create_directory("lib/sub");
    made.insert("sub");
#if !defined(_WIN32)
    fSymlink("entry-7.json", "lib/link.json");
    fSymlink("nowhere", "lib/dangling.json");
    ASSERT_EQ(::mkfifo("lib/fifo.json", 0600), 0);
    made.insert({"link.json", "dangling.json", "fifo.json"});
#endif
    std::set<std::string> listed;
    os::CFolderStamps stamps("lib");
    for (std::string name; stamps.fNext(name);) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(listed.insert(name).second) << "listed twice";
        EXPECT_EQ(stamps.fStamp(), os::fStampOf("lib/" + name));
    }
    EXPECT_EQ(listed, made);
    std::string none;
    EXPECT_FALSE(os::CFolderStamps("no/such/folder").fNext(none));
}

#if !defined(_WIN32)
// A file whose size the system does not know beforehand (as those of /proc) is cut off
// at the limit while it is read, not read to its end.
TEST(UntrustedFileTest, FileLongerThanItsStatedSizeIsCutOffAtTheLimit) {
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/maps", &info), 0);
    ASSERT_TRUE(S_ISREG(info.st_mode));
    ASSERT_EQ(info.st_size, 0);
    const os::SReadResult small = os::fReadUntrustedFile("/proc/self/maps", 16);
    EXPECT_EQ(small.status, EReadStatus::TooLarge);
    EXPECT_EQ(small.error, "/proc/self/maps: more than the 16 bytes a file of its kind may hold");
    const os::SReadResult whole = os::fReadUntrustedFile("/proc/self/maps", 1 << 20);
    ASSERT_TRUE(whole.fOk()) << whole.error;
    EXPECT_NE(whole.bytes.find("[stack]"), std::string::npos);
}

TEST(UntrustedFileTest, ErrorNamesTheFilePrintably) {
    CTempFolder folder;
    fs::create_directory("two\nlines\x1b[2J");
    const os::SReadResult odd = os::fReadUntrustedFile("two\nlines\x1b[2J", 10);
    EXPECT_EQ(odd.error, "two\\nlines\\x1b[2J: a folder, not a regular file");
}

TEST(UntrustedFileTest, UnreadableFileIsNamedWithTheReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file whatever its permissions";
    CTempFolder folder;
    CTempFolder::fWriteText("locked", "x");
    ASSERT_EQ(::chmod("locked", 0), 0);
    const os::SReadResult locked = os::fReadUntrustedFile("locked", 10);
    EXPECT_EQ(locked.status, EReadStatus::Failed);
    EXPECT_EQ(locked.error, "locked: Permission denied");
}
#endif

}  // namespace
