// Where an exported file goes: the documents folder the desktop names, read from its
// user-dirs.dirs text as the desktop writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/Path.h"
#include "os/UserFolders.h"

namespace {

TEST(UserFoldersTest, TheDocumentsFolderIsReadAsTheDesktopWritesIt) {
    const std::string home = "/home/player";
    struct Case {
        const char* name;
        std::string text;
        std::string folder;
    };
    const Case cases[] = {
        {"below home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
         "/home/player/Documents"},
        {"in another language, indented", "  XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"",
         "/home/player/ドキュメント"},
        {"an absolute path", "XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
        {"a comment naming it", "# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n", ""},
        {"home itself: none of its own", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},
        {"unquoted", "XDG_DOCUMENTS_DIR=$HOME/Documents\n", ""},
        {"relative", "XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
        {"not named", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os::fDocumentsFolderIn(c.text, home), c.folder);
    }
    EXPECT_EQ(os::fDocumentsFolderIn("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", ""), "")
        << "no home to put it below";
}

#if defined(_WIN32)
// Windows names the folder itself: the user's own Documents, there to write into.
TEST(UserFoldersTest, WindowsGivesTheUsersDocumentsFolder) {
    const std::string documents = os::fDocumentsFolder();
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents.find('\\'), std::string::npos) << documents;
    EXPECT_TRUE(std::filesystem::is_directory(os::fPathOf(documents))) << documents;
}
#endif

}  // namespace
