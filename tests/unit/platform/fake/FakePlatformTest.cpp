/*
 * Exercises the fake platform from both sides: platform functions are called as a game would call
 * them, and their effect is read back through the functions in `fake`, such as the call log, the
 * virtual clock and the scripted input. That state belongs to the process and not to an object, so
 * the fixture resets it around each test. Loads need real files on disk, which a scratch folder
 * supplies for as long as the test runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/Process.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "util/Encoding.h"

namespace {

// Resetting on both sides keeps a test from inheriting a hook, a held key or switched-off
// recording, and from leaving its own behind.
class FakePlatformTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

// A scratch folder for files the fake is asked to load.
class Scratch {
public:
    // The process id keeps test processes running at the same time out of each other's folder. Two
    // objects alive in one process would share it, and the first to go would delete it for both.
    Scratch()
        : root(std::filesystem::temp_directory_path() /
               ("morvane_fake_" + std::to_string(os::fProcessId()))) {
        std::filesystem::create_directories(root);
    }
    // The error_code overload reports a failed removal instead of throwing, as an exception
    // leaving a destructor would end the test run.
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // The stream closes on return, so the bytes are written out before the caller loads the file.
    // The path is good only while this object lives.
    std::string write(const std::string& name, const std::vector<unsigned char>& data) const {
        const std::string path = (root / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        return path;
    }

private:
    std::filesystem::path root;
};

// The first 24 bytes of a PNG: signature and the IHDR size fields.
std::vector<unsigned char> pngHeader(int w, int h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Sizes are stored high byte first: 128 becomes 00 00 00 80. Two of them bring the 16 bytes
    // above to 24.
    for (int v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<unsigned char>(v >> shift));
    }
    return b;
}

TEST_F(FakePlatformTest, RecordsEveryCallWithItsArgumentsInOrder) {
    SetMainWindowText(fToMultiByteZ("Morvane ver1.1").data());
    SetGraphMode(640, 480, 32, 60);
    EXPECT_EQ(PlatformInit(), 0);
    const int font =
        CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasingEdge, -1, -1, 0, -1, -1);
    SetDrawBlendMode(1, 128);
    DrawRotaGraph(320, 240, 1.5, 0.785398, 7, 1, 0);
    DrawBox(0, 0, 10, 20, GetColor(255, 0, 255), 0);
    DrawStringToHandle(100, 310, fToMultiByteZ("スタート").data(), GetColor(1, 2, 3), font, 0, 0);
    PlaySoundMem(3, kPlayTypeLoop, 1);
    ScreenFlip();

    // Text is passed in as code page bytes but logged as UTF-8. GetColor leaves no entry; its
    // results show up as arguments: (255,0,255) is 255 * 65536 + 255 = 16711935, and (1,2,3) is
    // 66051.
    const std::vector<std::string> expected = {
        "SetMainWindowText(\"Morvane ver1.1\")",
        "SetGraphMode(640,480,32,60)",
        "PlatformInit()",
        "CreateFontToHandle(null,16,0,3,-1,-1,0,-1,-1)",
        "SetDrawBlendMode(1,128)",
        "DrawRotaGraph(320,240,1.5,0.785398,7,1,0)",
        "DrawBox(0,0,10,20,16711935,0)",
        "DrawStringToHandle(100,310,\"スタート\",66051," + std::to_string(font) + ",0,0)",
        "PlaySoundMem(3,3,1)",
        "ScreenFlip()",
    };
    EXPECT_EQ(fake::calls(), expected);
    // The answer keeps the order of the calls, not the order in which the names are asked for.
    EXPECT_EQ(fake::callsNamed({"ScreenFlip", "SetDrawBlendMode"}),
              (std::vector<std::string>{"SetDrawBlendMode(1,128)", "ScreenFlip()"}));

    fake::clearCalls();
    fake::setRecording(false);
    ClsDrawScreen();
    EXPECT_TRUE(fake::calls().empty());
    // Unrecorded calls still work: the font keeps answering.
    int size = 0;
    EXPECT_EQ(GetFontStateToHandle(nullptr, &size, nullptr, font), 0);
    EXPECT_EQ(size, 16);
}

TEST_F(FakePlatformTest, VirtualClockMovesOnlyWithMessages) {
    EXPECT_EQ(GetNowCount(), 0);
    EXPECT_EQ(GetNowCount(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetNowCount(), 1);
    fake::setClockStep(16);
    ProcessMessage();
    EXPECT_EQ(GetNowCount(), 17);
    fake::advanceClock(3);
    fake::setClock(fake::clock() + 100);
    EXPECT_EQ(GetNowCount(), 120);
    // Only the two ProcessMessage calls count; moving the clock by hand does not.
    EXPECT_EQ(fake::processMessageCount(), 2);

    // A hook closes the window on the fifth message check; it stays closed.
    fake::setProcessMessageHook([] { return fake::processMessageCount() >= 5 ? 1 : 0; });
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    // Two messages came before the hook, so this is the fifth. The count already includes the
    // current call when the hook runs.
    EXPECT_EQ(ProcessMessage(), -1);
    fake::setProcessMessageHook(nullptr);
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(FakePlatformTest, CloseWindowEndsMessageLoop) {
    EXPECT_EQ(ProcessMessage(), 0);
    fake::closeWindow();
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(FakePlatformTest, ScriptedKeysAndPad) {
    const int codes[] = {0x01, 0x17, 0x24, 0x2C, 0x2D, 0x39, 0x3B, 0x58, 0xC8, 0xD0};
    for (int code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CheckHitKey(code), 0);
        fake::setKey(code, true);
        EXPECT_NE(CheckHitKey(code), 0);
        EXPECT_EQ(CheckHitKey(code + 1), 0) << "only the key set is down";
        fake::setKey(code, false);
        EXPECT_EQ(CheckHitKey(code), 0);
    }
    fake::setKey(0x2C, true);
    fake::setKey(0xCB, true);
    fake::setKey(0xFF, true);
    char all[kKeyCodeCount];
    // The filler 7 exposes any entry the call leaves unwritten.
    std::memset(all, 7, sizeof all);
    EXPECT_EQ(GetHitKeyStateAll(all), 0);
    for (int code = 0; code < kKeyCodeCount; ++code)
        EXPECT_EQ(all[code], CheckHitKey(code)) << "code " << code;
    EXPECT_EQ(all[0x2C] + all[0xCB] + all[0xFF], 3);
    fake::releaseAllKeys();
    EXPECT_EQ(CheckHitKey(0x2C) | CheckHitKey(0xCB), 0);

    EXPECT_EQ(GetJoypadInputState(1), 0);
    fake::setPad(0x8 | 0x10 | 0x800);
    EXPECT_EQ(GetJoypadInputState(1), 0x818);
    // Input queries are too frequent to log.
    EXPECT_TRUE(fake::callsNamed({"CheckHitKey", "GetJoypadInputState"}).empty());
}

TEST_F(FakePlatformTest, HandlesForFilesImagesAndSounds) {
    const Scratch scratch;
    const std::string png = scratch.write("car.png", pngHeader(128, 96));
    const std::string wav = scratch.write("se.wav", {'R', 'I', 'F', 'F'});

    EXPECT_EQ(LoadGraph("no/such.png"), -1);
    EXPECT_EQ(LoadSoundMem("no/such.wav", 3, -1), -1);
    const int car = LoadGraph(png.c_str());
    ASSERT_NE(car, -1);
    int w = 0, h = 0;
    EXPECT_EQ(GetGraphSize(car, &w, &h), 0);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 96);

    // The arguments are x, y, width and height within the source, so the part measures 88x20.
    const int part = DerivationGraph(20, 0, 88, 20, car);
    const int made = MakeGraph(300, 200);
    EXPECT_EQ(GetGraphSize(part, &w, &h), 0);
    // Packs both sizes into one number, here 88020, so one check covers the two.
    EXPECT_EQ(w * 1000 + h, 88 * 1000 + 20);
    EXPECT_EQ(GetGraphSize(made, &w, &h), 0);
    EXPECT_EQ(w * 1000 + h, 300 * 1000 + 200);
    // The loaded image, its part and the made one each count; the failed load added nothing.
    EXPECT_EQ(fake::liveGraphCount(), 3);
    EXPECT_EQ(DeleteGraph(part), 0);
    EXPECT_EQ(DeleteGraph(part), -1);
    EXPECT_EQ(fake::liveGraphCount(), 2);
    EXPECT_EQ(DrawGraph(0, 0, part, 1), -1) << "a deleted handle draws nothing";

    const int se = LoadSoundMem(wav.c_str(), 3, -1);
    ASSERT_GT(se, 0);
    EXPECT_EQ(PlaySoundMem(se, kPlayTypeBack, 1), 0);
    EXPECT_EQ(DeleteSoundMem(se), 0);
    EXPECT_EQ(PlaySoundMem(se, kPlayTypeBack, 1), -1);

    // Stays in force until the reset in TearDown.
    fake::setInitFails(true);
    EXPECT_EQ(PlatformInit(), -1);
}

TEST_F(FakePlatformTest, TextWidthsFollowTheDefaultFace) {
    struct Case {
        const char* text;
        int size;
        int width;
    };
    // Half-width characters take half the font size, rounded up: 15 gives 8. Full-width ones take
    // the whole size, so the mixed text is 2 * 24 + 4 * 12 = 96, its space included.
    const Case cases[] = {
        {"スタート", 16, 64},
        {"a", 16, 8},
        {"a", 15, 8},
        {"FPS60", 16, 40},
        {"得点 100", 24, 24 * 2 + 12 * 4},
        {"", 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int font = CreateFontToHandle(nullptr, c.size, 0, kFontTypeAntialiasing);
        const std::vector<char> bytes = fToMultiByteZ(c.text);
        // The length is in bytes without the terminator: the four katakana are 8 bytes.
        EXPECT_EQ(
            GetDrawStringWidthToHandle(bytes.data(), static_cast<int>(bytes.size()) - 1, font),
            c.width);
    }
}

}  // namespace
