// The start-up check of the game's data on the recording platform: named files that did
// not load stop start-up with the file and the reason; others are skipped with a warning;
// an over-size image is never handed to the platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/PlayWorld.h"
#include "integrity/DataCheck.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "util/CImageManager.h"
#include "util/CSoundManager.h"
#include "util/CheckedLoad.h"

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

// A file put in a picture's or a sound's place after the folder walk (a FIFO, a link to a
// device, a file far larger than its kind): refused at once with the reason, never waited
// on, never read to its end, never handed to the platform.
TEST_F(DataCheckTest, WhatIsNoDataFileIsRefusedAtOnce) {
    const auto sparse = [](const char* path, uintmax_t bytes) {
        play::fWriteFile(path, fPngHeader(16, 16));
        fs::resize_file(path, bytes);
    };
#if !defined(_WIN32)
    ASSERT_EQ(::mkfifo("dat/image/pipe.png", 0600), 0);
    fs::create_symlink("/dev/zero", "dat/image/zero.png");
#endif
    sparse("dat/image/huge_file.png", 16 * 1024 * 1024 + 1);
    sparse("dat/sound/long.wav", 2 * 1024 * 1024 + 1);
    const struct {
        const char* path;
        EDataKind kind;
        const char* reason;
    } cases[] = {
#if !defined(_WIN32)
        {"dat/image/pipe.png", EDataKind::Image, "a FIFO, not a regular file"},
        {"dat/image/zero.png", EDataKind::Image, "a device, not a regular file"},
#endif
        {"dat/image/huge_file.png", EDataKind::Image,
         "16777217 bytes, more than the 16777216 a file of its kind may hold"},
#if !defined(_WIN32)
        {"dat/image/pipe.png", EDataKind::Mask, "a FIFO, not a regular file"},
#endif
        {"dat/sound/long.wav", EDataKind::Sound,
         "2097153 bytes, more than the 2097152 a file of its kind may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TLoadRefusals refusals;
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        const int handle = c.kind == EDataKind::Image ? fLoadImageFile(c.path, "x", refusals)
                           : c.kind == EDataKind::Mask
                               ? fLoadMaskFile(c.path, "x", refusals)
                               : fLoadSoundFile(c.path, "x", 3, -1, refusals);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(handle, -1);
        ASSERT_EQ(refusals.count("x"), 1u);
        EXPECT_EQ(refusals.at("x").reason, c.reason);
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
    }
    EXPECT_TRUE(fake::callsNamed({"LoadGraph", "LoadMask", "LoadSoundMem"}).empty());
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
