// The start-up check of the game's data on the recording platform: named files that did
// not load stop start-up with the file and the reason; others are skipped with a warning;
// an over-size image is never handed to the platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "PlayWorld.h"
#include "integrity/DataCheck.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "util/CImageManager.h"
#include "util/CSoundManager.h"

namespace {

namespace fs = std::filesystem;

// The first bytes of a PNG of that size: all the header check and the fake read.
std::vector<unsigned char> fPngHeader(uint32_t width, uint32_t height) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    play::fPutBe32(b, width);
    play::fPutBe32(b, height);
    b.resize(33, 0);
    return b;
}

class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        dat = std::make_unique<play::CDatFolder>();
    }
    void TearDown() override {
        dat.reset();
        fake::reset();
    }
    // The error of the check, "" when the data passed; stderr in err.
    std::string fCheck(std::string& err) {
        testing::internal::CaptureStderr();
        std::string error;
        try {
            const CImageManager images;
            const CSoundManager sounds;
            fCheckNamedData(images, sounds);
        } catch (const CError& e) {
            error = e.what();
        }
        err = testing::internal::GetCapturedStderr();
        return error;
    }
    std::unique_ptr<play::CDatFolder> dat;
};

TEST_F(DataCheckTest, NamedFilesThatDidNotLoadStopStartUpNamingFileAndReason) {
    const struct {
        const char* name;
        std::function<void()> breakIt;
        const char* error;
    } cases[] = {
        {"nothing broken", [] {}, ""},
        {"empty police", [] { play::fWriteFile("dat/image/police.png", {}); },
         "cannot load image 'dat/image/police.png': empty file"},
        {"window folder",
         [] {
             fs::remove("dat/image/ui_parts/window1_bg.png");
             fs::create_directories("dat/image/ui_parts/window1_bg.png");
         },
         "file not exist:ui_parts/window1_bg.png"},
        {"over-size explosion",
         [] { play::fWriteFile("dat/image/Explosion05.png", fPngHeader(4097, 64)); },
         "cannot load image 'dat/image/Explosion05.png': 4097x64 pixels, over 4096 a side"},
        {"empty sound", [] { play::fWriteFile("dat/sound/get_50.wav", {}); },
         "cannot load sound 'dat/sound/get_50.wav': empty file"},
        {"missing sound", [] { fs::remove("dat/sound/bom10.wav"); }, "file not exist:bom10.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dat.reset();  // the old folder goes first: it restores the working folder
        dat = std::make_unique<play::CDatFolder>();
        c.breakIt();
        std::string err;
        EXPECT_EQ(fCheck(err), c.error);
    }
}

TEST_F(DataCheckTest, UnnamedBrokenFilesAreSkippedWithOneWarningEach) {
    play::fWriteFile("dat/image/extra/empty.png", {});
    play::fWriteFile("dat/image/huge.png", fPngHeader(10000, 10000));
    play::fWriteFile("dat/image/wide.png", fPngHeader(4096, 4096));  // the limit itself loads
    play::fWriteFile("dat/sound/empty.wav", {});
    std::string err;
    EXPECT_EQ(fCheck(err), "");
    EXPECT_EQ(err,
              "morvane: skipped image 'dat/image/extra/empty.png': empty file\n"
              "morvane: image 'dat/image/huge.png' not loaded: 10000x10000 pixels, over 4096 a "
              "side\n"
              "morvane: skipped sound 'dat/sound/empty.wav': empty file\n");
    // The over-size and empty files never reach the platform; the limit's size does.
    const std::vector<std::string> loads = fake::callsNamed({"LoadGraph", "LoadSoundMem"});
    for (const char* path :
         {"dat/image/huge.png", "dat/image/extra/empty.png", "dat/sound/empty.wav"})
        EXPECT_THAT(loads, ::testing::Not(::testing::Contains(::testing::HasSubstr(path))));
    EXPECT_THAT(loads, ::testing::Contains(::testing::HasSubstr("dat/image/wide.png")));
}

// The platform is handed the bytes the check read: each picture still gets the size its
// own header gives (the fake reads PNG headers, anything else is 64x64), however short.
TEST_F(DataCheckTest, PicturesGetTheSizeOfTheirOwnHeader) {
    std::vector<unsigned char> longPng = fPngHeader(300, 200);
    longPng.resize(5000, 0x55);  // more than the check reads
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        int width, height;
    } cases[] = {
        {"a.png", fPngHeader(17, 33), 17, 33},
        {"b.png", longPng, 300, 200},
        {"c.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}, 64, 64},  // cut short
        {"d.bmp", {'B', 'M', 1, 2, 3}, 64, 64},
    };
    for (const auto& c : cases) play::fWriteFile(fs::path("dat/image") / c.name, c.bytes);
    const CImageManager images;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        ASSERT_EQ(GetGraphSize(images.fGetImage(c.name), &w, &h), 0);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

}  // namespace
