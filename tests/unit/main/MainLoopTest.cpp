// The start-up order, the frame loop and the single error handler, under the fake.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameMain.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "util/NamedFiles.h"

namespace fs = std::filesystem;

namespace {

// A scene that leaves a marker in the platform log for each operation, so the
// markers and the loop's own calls can be read in one sequence.
class CMarkScene : public CScene {
public:
    explicit CMarkScene(int id) : id(id) {}
    void fProcessInput() override {
        mark(1);
        if (onInput) onInput();
    }
    void fUpdate() override {
        mark(2);
        if (throwInUpdate) throw std::runtime_error("boom in update");
    }
    void fDraw() override { mark(3); }

    std::function<void()> onInput;
    bool throwInUpdate = false;

private:
    // SetTransColor is never called by the loop itself, so it serves as a marker.
    void mark(int op) const { SetTransColor(id, op, 0); }
    int id;
};

std::string markOf(int id, int op) {
    return "SetTransColor(" + std::to_string(id) + "," + std::to_string(op) + ",0)";
}

// Calls of the loop and the scenes, without the clock polling of the frame wait.
std::vector<std::string> frameCalls() {
    return fake::callsNamed({"SetTransColor", "ClsDrawScreen", "ScreenFlip"});
}

// A working folder holding the smallest dat/ tree the title menu and the managers need.
class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        fResetGlobals();
        folder = std::make_unique<CTempFolder>();
        // Every file the game names: start-up checks them all before any play.
        for (const std::string& f : fNamedImages()) CTempFolder::fWriteText("dat/image/" + f, "x");
        for (const std::string& f : fNamedSounds()) CTempFolder::fWriteText("dat/sound/" + f, "x");
        fs::create_directories("dat/replay");
    }
    void TearDown() override {
        fResetGlobals();
        folder.reset();
    }
    std::vector<std::string> logFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder->fRoot()))
            if (e.path().extension() == ".log") out.push_back(e.path().string());
        return out;
    }
    std::unique_ptr<CTempFolder> folder;
};

TEST_F(LoopTest, StartUpCallsThePlatformInOrderAndCreatesTheFiveFonts) {
    fake::setProcessMessageHook([] { return 1; });  // closed before the first frame
    EXPECT_EQ(fMain(), 0);
    std::vector<std::string> head(fake::calls().begin(), fake::calls().begin() + 15);
    const std::vector<std::string> expected = {
        "SetWindowIconID(100)",
        "SetMainWindowText(\"Morvane ver1.1\")",
        "SetGraphMode(640,480,32,60)",
        "ChangeWindowMode(1)",
        "PlatformInit()",
        "SetTransColor(255,0,255)",
        "SetDrawMode(1)",
        "SetDrawScreen(-2)",
        "SetFontSize(10)",
        "SetWaitVSyncFlag(0)",
        "CreateFontToHandle(null,16,0,2,-1,-1,0,-1,-1)",
        "CreateFontToHandle(null,24,0,2,-1,-1,0,-1,-1)",
        "CreateFontToHandle(null,64,0,3,-1,-1,0,-1,-1)",
        "CreateFontToHandle(null,16,0,2,-1,-1,0,-1,-1)",
        "CreateFontToHandle(null,48,0,2,-1,-1,0,-1,-1)",
    };
    EXPECT_EQ(head, expected);
    EXPECT_EQ(fake::calls().back(), "PlatformEnd()");
}

TEST_F(LoopTest, FailedPlatformStartEndsAtOnceWithExitCodeOne) {
    fake::setInitFails(true);
    EXPECT_EQ(fMain(), 1);
    EXPECT_EQ(fake::calls().back(), "PlatformInit()");  // nothing after it, not even PlatformEnd
    // Logged as an error in play is: a player who started the game from the desktop finds it.
    const std::vector<std::string> logs = logFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(CTempFolder::fReadText(logs[0]), "the game window could not be opened");
}

TEST_F(LoopTest, CloseBeforeTheFirstFrameCallsNoSceneOperation) {
    auto scene = std::make_shared<CMarkScene>(1);
    gCurrentScene = scene;
    fake::closeWindow();
    fMainLoop();
    EXPECT_TRUE(frameCalls().empty());
}

TEST_F(LoopTest, FrameOrderIsInputUpdateClearDrawFlip) {
    gCurrentScene = std::make_shared<CMarkScene>(1);
    fake::setProcessMessageHook(
        [] { return fake::calls().size() > 0 && frameCalls().size() >= 10; });
    fMainLoop();
    const std::vector<std::string> expected = {markOf(1, 1), markOf(1, 2), "ClsDrawScreen()",
                                               markOf(1, 3), "ScreenFlip()"};
    std::vector<std::string> calls = frameCalls();
    ASSERT_GE(calls.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5), expected);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 5, calls.begin() + 10), expected);
}

TEST_F(LoopTest, SceneStoredDuringInputIsUpdatedAndDrawnInTheSameFrame) {
    auto first = std::make_shared<CMarkScene>(1);
    auto second = std::make_shared<CMarkScene>(2);
    std::weak_ptr<CMarkScene> firstAlive = first;
    first->onInput = [second] { gCurrentScene = second; };
    gCurrentScene = first;
    first.reset();  // the loop's entry is now the only holder
    fake::setProcessMessageHook([] { return fake::callsNamed({"ScreenFlip"}).size() >= 2; });
    fMainLoop();
    const std::vector<std::string> expected = {
        markOf(1, 1), markOf(2, 2), "ClsDrawScreen()", markOf(2, 3), "ScreenFlip()",
        markOf(2, 1), markOf(2, 2), "ClsDrawScreen()", markOf(2, 3), "ScreenFlip()"};
    EXPECT_EQ(frameCalls(), expected);
    EXPECT_TRUE(firstAlive.expired());  // released once nothing refers to it
}

TEST_F(LoopTest, EachFrameWaitsItsSixteenOrSeventeenMilliseconds) {
    gCurrentScene = std::make_shared<CMarkScene>(1);
    std::vector<int> flipTimes;
    int flips = 0;
    fake::setProcessMessageHook([&] {
        const int n = static_cast<int>(fake::callsNamed({"ScreenFlip"}).size());
        if (n != flips) {
            flips = n;
            flipTimes.push_back(fake::clock());
        }
        return n >= 7;
    });
    fMainLoop();
    ASSERT_GE(flipTimes.size(), 7u);
    std::vector<int> lengths;
    for (size_t i = 1; i < flipTimes.size(); ++i)
        lengths.push_back(flipTimes[i] - flipTimes[i - 1]);
    // Flips are as far apart as the frames are long: 16, 17, 17, 16, ...
    EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.begin() + 6),
              (std::vector<int>{16, 17, 17, 16, 17, 17}));
}

TEST_F(LoopTest, ErrorInAStepIsLoggedOnceAndEndsTheRunWithExitCodeOne) {
    // The first message check swaps the title menu for a scene that fails in its update.
    auto failing = std::make_shared<CMarkScene>(7);
    failing->throwInUpdate = true;
    bool swapped = false;
    fake::setProcessMessageHook([&] {
        if (!swapped) {
            gCurrentScene = failing;
            swapped = true;
        }
        return 0;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(fMain(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "exception:boom in update\n");
    const auto logs = logFiles();
    ASSERT_EQ(logs.size(), 1u);
    std::ifstream in(logs[0]);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "exception:boom in update");
    // Input ran, the update failed, and nothing of that frame or later followed.
    const auto calls = fake::calls();
    const auto input = std::find(calls.begin(), calls.end(), markOf(7, 1));
    ASSERT_NE(input, calls.end());
    EXPECT_EQ(*(input + 1), markOf(7, 2));
    EXPECT_EQ(std::vector<std::string>(input + 2, calls.end()),
              (std::vector<std::string>{"PlatformEnd()"}));
    EXPECT_EQ(fake::calls().back(), "PlatformEnd()");
}

TEST_F(LoopTest, MissingResourceEndsStartUpWithItsNameInTheLog) {
    fs::remove("dat/sound/bom10.wav");
    testing::internal::CaptureStderr();
    EXPECT_EQ(fMain(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "exception:file not exist:bom10.wav\n");
    ASSERT_EQ(logFiles().size(), 1u);
}

TEST_F(LoopTest, QuitRequestEndsTheLoopAfterTheCurrentFrame) {
    auto scene = std::make_shared<CMarkScene>(1);
    scene->onInput = [] { fRequestQuit(); };
    gCurrentScene = scene;
    fMainLoop();
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{markOf(1, 1), markOf(1, 2), "ClsDrawScreen()",
                                                      markOf(1, 3), "ScreenFlip()"}));
}

}  // namespace
