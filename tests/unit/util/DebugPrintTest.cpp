/*
 * Checks that fDebugPrint writes LOG_FILE text to a new file in the working folder, that the other
 * channels leave that folder empty, and that a channel outside the table throws CError. The tests
 * judge results only by the files they find afterwards, so each one relies on starting in an empty
 * folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"
#include "util/Define.h"

namespace {

class DebugPrintTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test gets its own folder and
    // its file count starts at zero.
    CTempFolder folder;
};

TEST_F(DebugPrintTest, LogFileChannelWritesOneFileNamedByTheClock) {
    // The two readings bracket the call, so the stamp in the name must lie between them, with
    // equality allowed within one millisecond.
    const int64_t before = fUtcMilliseconds();
    fDebugPrint(EDebugPrintType::LOG_FILE, "exception:file not exist:bg.png");
    const int64_t after = fUtcMilliseconds();

    const auto names = CTempFolder::fFileNames();
    ASSERT_EQ(names.size(), 1u);
    const std::string& name = names[0];
    // The size check keeps the subtraction from wrapping around on a name shorter than the
    // extension.
    const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : "";
    const bool digits = !stem.empty() && std::all_of(stem.begin(), stem.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    // This must be an ASSERT, because std::stoll below throws on a name without leading digits.
    ASSERT_TRUE(digits && name.ends_with(".log")) << name;
    const int64_t stamp = std::stoll(name.substr(0, name.size() - 4));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(CTempFolder::fReadText(name), "exception:file not exist:bg.png");
}

TEST_F(DebugPrintTest, TextIsWrittenUnchanged) {
    // The percent signs would be changed or misread if the text were ever used as a printf format.
    const std::string text = "100% done %s %d %n\tend";
    fDebugPrint(EDebugPrintType::LOG_FILE, text);
    const auto names = CTempFolder::fFileNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(CTempFolder::fReadText(names[0]), text);
}

TEST_F(DebugPrintTest, OtherChannelsWriteNothing) {
    for (auto channel :
         {EDebugPrintType::TRACE, EDebugPrintType::CHANNEL_2, EDebugPrintType::CHANNEL_3,
          EDebugPrintType::CHANNEL_4, EDebugPrintType::CHANNEL_5}) {
        fDebugPrint(channel, "CWindowBase deleted");
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(DebugPrintTest, ChannelOutsideTheTableIsAnIndexError) {
    EXPECT_THROW(fDebugPrint(static_cast<EDebugPrintType>(6), "x"), CError);
    EXPECT_THROW(fDebugPrint(static_cast<EDebugPrintType>(-1), "x"), CError);
}

#if !defined(_WIN32)
TEST_F(DebugPrintTest, UnwritableFolderDropsTheText) {
    // A working folder that no longer exists refuses new files, even for root (Windows
    // never lets the working folder go).
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    std::filesystem::remove(std::filesystem::current_path());
    EXPECT_NO_THROW(fDebugPrint(EDebugPrintType::LOG_FILE, "exception:lost"));
    // Leave the removed folder before looking at ".", which then means the fixture's folder again.
    std::filesystem::current_path(folder.fRoot());
    EXPECT_TRUE(std::filesystem::is_empty("."));
}
#endif

}  // namespace
