// Files and folders through the OS boundary, on each system: what a listing and a look
// tell, one key for one folder however it is reached and different keys for different
// folders (the walk's guard against a folder walked twice, or none walked at all where
// the system has no inode numbers), a rename over a file, an install shown in a user's
// folder, and the UTC calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "os/Clock.h"
#include "os/File.h"
#include "os/Folder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(FilesTest, ListingAndLookTellFilesFromFolders) {
    CTempFolder folder;
    CTempFolder::fWriteText("top/file.png", "12345");
    fs::create_directories("top/sub");
    std::vector<os::SFolderEntry> listed = os::fListFolder("top/");
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "file.png");
    EXPECT_EQ(listed[1].name, "sub");
    // Where the listing does not say, a look does; either way the kinds are right.
    for (const os::SFolderEntry& e : listed) {
        const os::EFileKind looked = os::fStat("top/" + e.name).kind;
        EXPECT_TRUE(e.kind == os::EFileKind::Unknown || e.kind == looked) << e.name;
    }
    EXPECT_EQ(os::fStat("top/file.png").kind, os::EFileKind::File);
    EXPECT_EQ(os::fStat("top/file.png").size, 5u);
    EXPECT_EQ(os::fStat("top/sub").kind, os::EFileKind::Folder);
    const os::SFileInfo missing = os::fStat("top/none");
    EXPECT_EQ(missing.kind, os::EFileKind::Missing);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(os::fListFolder("top/none/").empty());
}

TEST(FilesTest, OneKeyPerFolderHoweverItIsReached) {
    CTempFolder folder;
    for (const char* f : {"dat/image/a", "dat/image/b", "dat/image/a/c", "dat/sound"})
        fs::create_directories(f);
    const std::string key = os::fFolderKey("dat/image/a/");
    ASSERT_FALSE(key.empty());
    for (const char* same : {"dat/image/a", "dat/image/./a/", "dat/image/b/../a/"})
        EXPECT_EQ(os::fFolderKey(same), key) << same;
    // Every other folder its own: siblings, a child, the parent, the working folder.
    std::vector<std::string> keys = {key};
    for (const char* other : {"dat/image/b/", "dat/image/a/c/", "dat/image/", "dat/sound/", ""})
        keys.push_back(os::fFolderKey(other));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), ""), 0);
    EXPECT_EQ(os::fFolderKey("dat/none/"), "");
}

TEST(FilesTest, ReplaceTakesTheTargetsPlaceAndRemoveSaysWhatWasThere) {
    CTempFolder folder;
    CTempFolder::fWriteText("old.dat", "old");
    CTempFolder::fWriteText("new.tmp", "new");
    ASSERT_EQ(os::fReplaceFile("new.tmp", "old.dat"), 0);
    EXPECT_EQ(CTempFolder::fReadText("old.dat"), "new");
    EXPECT_FALSE(fs::exists("new.tmp"));
    EXPECT_EQ(os::fReplaceFile("new.tmp", "old.dat"), ENOENT);
    EXPECT_EQ(os::fRemoveFile("old.dat"), 0);
    EXPECT_EQ(os::fRemoveFile("old.dat"), ENOENT);
}

TEST(FilesTest, StreamsAndDescriptorsTakeUtf8Paths) {
    CTempFolder folder;
    const std::string name = "\xe3\x83\xaa\xe3\x83\x97\xe3\x83\xac\xe3\x82\xa4.dat";  // リプレイ
    std::FILE* out = os::fOpenStream(name, "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite("abc", 1, 3, out), 3u);
    EXPECT_TRUE(os::fSyncStream(out));
    std::fclose(out);
    // The same file through the standard library's own UTF-8 path.
    EXPECT_TRUE(fs::exists(
        fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()))));
    const int fd = os::fOpenForReading(name);
    ASSERT_GE(fd, 0);
    char bytes[8] = {};
    EXPECT_EQ(os::fReadUpTo(fd, bytes, sizeof bytes), 3u);
    EXPECT_EQ(os::fStatOpen(fd).kind, os::EFileKind::File);
    os::fClose(fd);
    EXPECT_EQ(std::string(bytes), "abc");
    EXPECT_TRUE(os::fCanRead(name));
    EXPECT_FALSE(os::fCanRead("none"));
}

// Reads at an offset take the bytes there whatever was read before (a font's blocks are
// read in any order), and end at the file's end; a stream on a descriptor reads on from
// where the descriptor stands.
TEST(FilesTest, ReadsAtAnOffsetAndStreamsOnDescriptors) {
    CTempFolder folder;
    CTempFolder::fWriteText("face.ttf", "0123456789");
    const int fd = os::fOpenForReading("face.ttf");
    ASSERT_GE(fd, 0);
    const struct {
        long long offset;
        size_t size;
        const char* bytes;
    } cases[] = {{6, 3, "678"}, {0, 4, "0123"}, {8, 10, "89"}, {10, 4, ""}, {40, 4, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        char bytes[16] = {};
        const long long got = os::fReadAt(fd, bytes, c.size, c.offset);
        EXPECT_EQ(got, static_cast<long long>(std::string(c.bytes).size()));
        EXPECT_EQ(std::string(bytes), c.bytes);
    }
    os::fClose(fd);

    const int again = os::fOpenForReading("face.ttf");
    ASSERT_GE(again, 0);
    char first[3] = {};
    ASSERT_EQ(os::fReadUpTo(again, first, 2), 2u);
    std::FILE* stream = os::fStreamOf(again, "rb");
    ASSERT_NE(stream, nullptr);
    char rest[16] = {};
    EXPECT_EQ(std::fread(rest, 1, sizeof rest, stream), 8u);
    EXPECT_EQ(std::string(rest), "23456789");
    std::fclose(stream);  // the descriptor with it
}

// The install's folder as the user's folder sees it: the same files, kept in step (a
// link follows by itself; a copy is brought up to date), and a real folder already in
// the link's place left alone on POSIX.
TEST(FilesTest, InstallShownInTheUsersFolderFollowsTheInstall) {
    CTempFolder folder;
    CTempFolder::fWriteText("install/dat/image/a.png", "one");
    CTempFolder::fWriteText("install/dat/image/ui/b.png", "two");
    CTempFolder::fWriteText("install/dat/icon.png", "icon");
    fs::create_directories("home/dat");
    ASSERT_EQ(os::fShowAt(fs::absolute("install/dat/image").string(), "home/dat/image"), 0);
    ASSERT_EQ(os::fShowAt(fs::absolute("install/dat/icon.png").string(), "home/dat/icon.png"), 0);
    EXPECT_EQ(CTempFolder::fReadText("home/dat/image/a.png"), "one");
    EXPECT_EQ(CTempFolder::fReadText("home/dat/image/ui/b.png"), "two");
    EXPECT_EQ(CTempFolder::fReadText("home/dat/icon.png"), "icon");
    // The install changes: a file replaced, one gone, one new.
    CTempFolder::fWriteText("install/dat/image/a.png", "three");
    fs::remove("install/dat/image/ui/b.png");
    CTempFolder::fWriteText("install/dat/image/c.png", "four");
    ASSERT_EQ(os::fShowAt(fs::absolute("install/dat/image").string(), "home/dat/image"), 0);
    EXPECT_EQ(CTempFolder::fReadText("home/dat/image/a.png"), "three");
    EXPECT_FALSE(fs::exists("home/dat/image/ui/b.png"));
    EXPECT_EQ(CTempFolder::fReadText("home/dat/image/c.png"), "four");
}

TEST(FilesTest, UtcCalendar) {
    EXPECT_EQ(os::fUtcIso8601(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(os::fUtcIso8601(1798243200), "2026-12-26T00:00:00Z");
    EXPECT_EQ(os::fUtcIso8601(951782400), "2000-02-29T00:00:00Z");  // a leap day
    EXPECT_EQ(os::fUtcTime(86399).tm_hour, 23);
}

}  // namespace
