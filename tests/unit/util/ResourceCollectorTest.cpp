/*
 * Runs CResourceCollector<int> over small file trees and checks which paths reach the loader,
 * under which names the results are stored and what is skipped. Each test sets the loader and the
 * accepted endings before calling fCollect, then reads fGet or fGetMap. Most loaders also record
 * the path in the fixture's loaded vector, so a test can compare the loads as they happened with
 * the map that came out of them.
 */
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "util/CResourceCollector.h"

namespace {

// Loads by handing out 1, 2, 3... and names each file as the image manager does:
// its path without the root folder.
class ResourceCollectorTest : public ::testing::Test {
protected:
    // The root must end in a slash, because substr cuts exactly its length: "dat/image/bg.png"
    // less the 10 characters of "dat/image/" is "bg.png". The path is pushed before the size is
    // read, so a handle is the path's index in loaded plus 1. The lambda holds the fixture and a
    // copy of root, not the local collector, so it outlives this call.
    CResourceCollector<int> fMake(const std::string& root, std::vector<std::string> exts) {
        CResourceCollector<int> collector(root);
        collector.fSetLoader([this, root](const std::string& path) {
            loaded.push_back(path);
            return CPair<std::string, int>(path.substr(root.size()),
                                           static_cast<int>(loaded.size()));
        });
        for (const auto& e : exts) collector.fAddExtension(e);
        return collector;
    }

    // std::map iterates in key order, so expected lists are written sorted, whatever order the
    // files were loaded in.
    static std::vector<std::string> fKeys(const std::map<std::string, int>& map) {
        std::vector<std::string> keys;
        for (const auto& [name, handle] : map) keys.push_back(name);
        return keys;
    }

    CTempFolder folder;
    std::vector<std::string> loaded;
};

// The near misses carry the rule: apng is taken without a dot, SHOUT.PNG is refused because case
// counts, and photo.jpeg stays out even though "jpeg" was added. A folder named exactly .svn is
// skipped at the root and deeper down, while svn and .svnx are walked.
TEST_F(ResourceCollectorTest, LoadsAcceptedEndingsBelowTheRootByRelativeName) {
    for (const char* path :
         {"dat/image/bg.png", "dat/image/ui_parts/window1_bg.png", "dat/image/readme.txt",
          "dat/image/SHOUT.PNG", "dat/image/apng", "dat/image/photo.jpeg",
          "dat/image/a/b/c/deep.gif", "dat/image/svn/kept.png", "dat/image/.svnx/kept.png",
          "dat/image/.svn/skipped.png", "dat/image/ui_parts/.svn/text-base/skipped.png",
          "dat/image/ui_parts/.svn/entries", "dat/image/x.wav"}) {
        CTempFolder::fWriteText(path, "data");
    }
    auto collector = fMake("dat/image/", {"png", "gif", "jpeg"});
    collector.fCollect();

    EXPECT_EQ(fKeys(collector.fGetMap()),
              (std::vector<std::string>{".svnx/kept.png", "a/b/c/deep.gif", "apng", "bg.png",
                                        "svn/kept.png", "ui_parts/window1_bg.png"}));
    for (const auto& path : loaded) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.rfind("dat/image/", 0), 0u);
        EXPECT_EQ(path.find("/.svn/"), std::string::npos);
    }
    // The map would hide a file loaded twice, so the loads are counted as well.
    EXPECT_EQ(loaded.size(), 6u);
    // fGet answers what the loader gave for that path.
    const auto it = std::find(loaded.begin(), loaded.end(), "dat/image/ui_parts/window1_bg.png");
    ASSERT_NE(it, loaded.end());
    EXPECT_EQ(collector.fGet("ui_parts/window1_bg.png"), static_cast<int>(it - loaded.begin()) + 1);
}

TEST_F(ResourceCollectorTest, WalksDepthFirst) {
    for (const char* path : {"r/p/one.png", "r/p/q/two.png", "r/p/q/s/three.png", "r/t/four.png",
                             "r/u/five.png", "r/six.png"}) {
        CTempFolder::fWriteText(path, "");
    }
    auto collector = fMake("r/", {"png"});
    collector.fCollect();
    ASSERT_EQ(loaded.size(), 6u);
    // Everything below one folder is loaded in one run, whatever order the system lists.
    for (const std::string prefix : {"r/p/", "r/p/q/", "r/t/", "r/u/"}) {
        SCOPED_TRACE(prefix);
        std::vector<size_t> at;
        for (size_t i = 0; i < loaded.size(); ++i) {
            if (loaded[i].rfind(prefix, 0) == 0) at.push_back(i);
        }
        ASSERT_FALSE(at.empty());
        // The indexes ascend, so last minus first plus 1 equals their count only when there is no
        // gap: 1, 2, 3 gives 3 for 3 entries, but 1, 2, 4 gives 4.
        EXPECT_EQ(at.back() - at.front() + 1, at.size());
    }
}

TEST_F(ResourceCollectorTest, LaterFileOfTheSameNameWins) {
    for (const char* path : {"res/one/pic.png", "res/two/pic.png", "res/three/pic.png"}) {
        CTempFolder::fWriteText(path, "");
    }
    CResourceCollector<int> collector("res/");
    // Drops the first folder as well, so all three files are named "pic.png".
    collector.fSetLoader([this](const std::string& path) {
        loaded.push_back(path);
        // The search starts behind the 4 characters of "res/": in "res/one/pic.png" it finds the
        // slash at 7, and substr(8) is "pic.png". The handles run 101, 102, 103, so the survivor
        // must be 103 in any listing order.
        return CPair<std::string, int>(path.substr(path.find('/', 4) + 1),
                                       100 + static_cast<int>(loaded.size()));
    });
    collector.fAddExtension("png");
    collector.fCollect();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(collector.fGetMap().size(), 1u);
    EXPECT_EQ(collector.fGet("pic.png"), 103);
}

TEST_F(ResourceCollectorTest, FailedLoadIsStillEnteredAndMissingNameFails) {
    CTempFolder::fWriteText("snd/broken.wav", "not a sound");
    CResourceCollector<int> collector("snd/");
    collector.fSetLoader(
        [](const std::string& path) { return CPair<std::string, int>(path.substr(4), -1); });
    collector.fAddExtension("wav");
    collector.fCollect();
    EXPECT_EQ(collector.fGet("broken.wav"), -1);
    try {
        collector.fGet("missing.png");
        // Without this, a lookup that throws nothing would pass the test.
        ADD_FAILURE() << "found";
    } catch (const CError& e) {
        EXPECT_STREQ(e.what(), "file not exist:missing.png");
    }
}

#if !defined(_WIN32)
// FIFOs, devices and symbolic links as anyone can make them on POSIX.
TEST_F(ResourceCollectorTest, SkipsWhatIsNeitherFileNorFolderAndWalksEachFolderOnce) {
    CTempFolder::fWriteText("dat/image/a.png", "a");
    CTempFolder::fWriteText("dat/image/sub/b.png", "b");
    // The name ends in png, so only the entry's type can keep it out; opening a FIFO to read could
    // block for want of a writer.
    ASSERT_EQ(::mkfifo("dat/image/pipe.png", 0644), 0);
    std::filesystem::create_symlink("/nowhere/x.png", "dat/image/dangling.png");
    std::filesystem::create_symlink("/dev/null", "dat/image/null.png");
    std::filesystem::create_directory_symlink(".", "dat/image/loop");
    // A link's target is resolved from the folder that holds it, so this one and loop both lead
    // back to dat/image.
    std::filesystem::create_directory_symlink("..", "dat/image/sub/up");
    auto collector = fMake("dat/image/", {"png"});
    testing::internal::CaptureStderr();
    collector.fCollect();
    const std::string err = testing::internal::GetCapturedStderr();
    // Each real file once, whatever the links; the odd entries are never opened.
    std::vector<std::string> names = fKeys(collector.fGetMap());
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "sub/b.png"}));
    EXPECT_EQ(loaded.size(), 2u);
    for (const char* warning : {
             "morvane: skipped 'dat/image/pipe.png': a FIFO, not a file or a folder\n",
             "morvane: skipped 'dat/image/dangling.png': No such file or directory\n",
             "morvane: skipped 'dat/image/null.png': a device, not a file or a folder\n",
             "morvane: skipped folder 'dat/image/loop/': already walked (a link back to it)\n",
             "morvane: skipped folder 'dat/image/sub/up/': already walked (a link back to it)\n",
         }) {
        EXPECT_NE(err.find(warning), std::string::npos) << warning << " in:\n" << err;
    }
    // A second walk starts afresh.
    loaded.clear();
    testing::internal::CaptureStderr();
    collector.fCollect();
    testing::internal::GetCapturedStderr();
    // Two loads again, not none: the folders remembered as walked must not carry over between
    // calls of fCollect.
    EXPECT_EQ(loaded.size(), 2u);
}
#endif

TEST_F(ResourceCollectorTest, MissingRootLoadsNothing) {
    auto collector = fMake("dat/mask/", {"png"});
    EXPECT_NO_THROW(collector.fCollect());
    EXPECT_TRUE(collector.fGetMap().empty());
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
