// The title menu and the stage-clear window under the recording platform, in a
// temporary folder with placeholder data: entries, sizes, focus keys with repeat, the
// choice of an entry, and the stage-clear pause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameMain.h"
#include "support/GuiTestSupport.h"
#include "gui/Window.h"
#include "integrity/Notice.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "scenes/CSubSceneStageClear.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// Scan codes of the keys the scenes read.
constexpr int kZ = 0x2C;
constexpr int kUp = 0xC8;
constexpr int kDown = 0xD0;

// Counts every question asked of it; answers "up" to everything.
class CSpyKeys : public CKeyManagerBase {
public:
    // Snapshots are counted apart from questions, so a test can demand zero queries even where
    // updates are allowed.
    void fUpdate() override { ++updates; }
    EDirectionTenkey fGetDirection() override {
        ++queries;
        return EDirectionTenkey::NEUTRAL;
    }
    // The comma operator counts the call first and then yields false, so code under test sees a
    // key that is never down while the count still rises.
    bool fIsDownNow(ENUM_GAME_KEY) override { return ++queries, false; }
    bool fIsPushedOnce(ENUM_GAME_KEY) override { return ++queries, false; }
    bool fIsPushedOnceAlt(ENUM_GAME_KEY) override { return ++queries, false; }
    bool fIsPressed(ENUM_GAME_KEY) override { return ++queries, false; }
    bool fIsPushed(ENUM_GAME_KEY, bool) override { return ++queries, false; }
    int32_t fGetPressedJoypadButton() override { return ++queries, -1; }
    void fSetupPadButtonFromSetting() override { ++queries; }

    int updates = 0;
    int queries = 0;
};

// Gives each test a fresh recording platform, a data tree in a temporary folder and newly built
// global services. The folder is a member, so it outlives TearDown and is still there while the
// globals are being dropped.
class SceneTest : public ::testing::Test {
protected:
    // The platform is reset before anything is created on it, because the fonts and managers made
    // afterwards belong to the state that reset starts.
    void SetUp() override {
        fake::reset();
        guitest::fWriteGameTree();
        // The font sizes feed the layout numbers expected below: menu text is 16 per letter and
        // result text 48, so changing either one breaks the width, height and highlight checks.
        gFontMenu = CreateFontToHandle(nullptr, 16, 0, 2, -1, -1, 0, -1, -1);
        gFontResult = CreateFontToHandle(nullptr, 48, 0, 2, -1, -1, 0, -1, -1);
        gFontHud = CreateFontToHandle(nullptr, 24, 0, 2, -1, -1, 0, -1, -1);
        gFontLarge = CreateFontToHandle(nullptr, 64, 0, 3, -1, -1, 0, -1, -1);
        gImageManager = std::make_shared<CImageManager>();
        gSoundManager = std::make_shared<CSoundManager>();
        gRandom = std::make_shared<CRandom>(1);
        gKeyManager = std::make_shared<CKeyManager>();
    }
    // Globals go first, so whatever their destructors ask of the platform happens before its state
    // is wiped.
    void TearDown() override {
        fResetGlobals();
        fake::reset();
    }

    // One frame of the main loop on the current scene, with these keys held.
    static void fFrame(std::initializer_list<int> held) {
        // The list is the complete key state of the frame, not an addition to the last one: a key
        // left out counts as released.
        fake::releaseAllKeys();
        for (int code : held) fake::setKey(code, true);
        // The local pointer keeps a scene alive while its own method replaces gCurrentScene. It is
        // read again before each step, so a scene chosen in fProcessInput already gets fUpdate and
        // fDraw in the same frame.
        std::shared_ptr<CScene> scene = gCurrentScene;
        scene->fProcessInput();
        scene = gCurrentScene;
        scene->fUpdate();
        scene = gCurrentScene;
        scene->fDraw();
    }
    // The cast to a reference throws std::bad_cast if the current scene is not the menu, so a test
    // fails here rather than reading the wrong object.
    CStartMenu& fMenu() { return dynamic_cast<CStartMenu&>(*gCurrentScene); }

    guitest::CTempFolder folder;  // made before SetUp runs: the tree goes into it
};

// --- Title menu ---------------------------------------------------------------------------

TEST_F(SceneTest, MenuOffersReplayOnlyForWholeReadableReplayFiles) {
    using Bytes = std::vector<unsigned char>;
    const Bytes frame(112, 0);
    const std::vector<std::string> two = {"start", "quit"};
    const std::vector<std::string> three = {"start", "replay", "quit"};
    // nullopt: no such file; a seed given as a folder when folderSeed.
    const struct {
        const char* name;
        std::optional<Bytes> seed;
        std::optional<Bytes> keys;
        bool folderSeed;
        // The expected entries turn on a seed file of exactly four bytes and on a key file being
        // present. Even an empty key file keeps the replay entry, so its contents are not judged
        // when the menu is built.
        std::vector<std::string> ids;
        // Heights follow from 20 above and below, 16 per line and 8 between lines: two entries
        // give 20+16+8+16+20 = 80, and a third adds 24 for 104.
        int height;
    } cases[] = {
        {"none", std::nullopt, std::nullopt, false, two, 80},
        {"seed, no key file", Bytes{1, 2, 3, 4}, std::nullopt, false, two, 80},
        {"both whole", Bytes{1, 2, 3, 4}, frame, false, three, 104},
        {"empty key file", Bytes{1, 2, 3, 4}, Bytes{}, false, three, 104},
        {"empty seed", Bytes{}, frame, false, two, 80},
        {"3-byte seed", Bytes{1, 2, 3}, frame, false, two, 80},
        {"5-byte seed", Bytes{1, 2, 3, 4, 5}, frame, false, two, 80},
        {"seed is a folder", std::nullopt, frame, true, two, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, otherwise a file from the case before would decide
        // the entries of this one.
        std::filesystem::remove_all("dat/replay");
        std::filesystem::create_directories("dat/replay");
        if (c.seed) guitest::fWriteFile("dat/replay/replay.dat", *c.seed);
        if (c.keys) guitest::fWriteFile("dat/replay/replay_key.dat", *c.keys);
        // A folder at the seed's path makes the name exist without being a readable file, so a
        // bare existence check would wrongly offer the replay.
        if (c.folderSeed) std::filesystem::create_directories("dat/replay/replay.dat");
        CStartMenu menu;
        const CMainWindow& window = menu.fGetWindow();
        EXPECT_EQ(window.fGetWidgetOrder(), c.ids);
        EXPECT_EQ(window.fGetHeight(), c.height);
        EXPECT_EQ(window.fGetWidth(), 25 + 64 + 25);  // the four-letter entries are widest
        EXPECT_EQ(window.fGetFocusId(), "start");
        EXPECT_EQ(window.fGetPosition()->fGetX(), 100.0);
        EXPECT_EQ(window.fGetPosition()->fGetY(), 310.0);
    }
}

TEST_F(SceneTest, MenuDrawsTitleThenWindowWithTheFocusedEntryHighlighted) {
    CStartMenu menu;
    // Cleared after construction, so the exact counts and order below cover fDraw alone.
    fake::clearCalls();
    menu.fDraw();
    const int title = gImageManager->fGetImage("title_bg.jpg");
    const auto draws = fake::callsNamed({"DrawGraph"});
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], "DrawGraph(0,0," + std::to_string(title) + ",1)");
    // The highlight is the text's rectangle grown by 2 on each side. The text starts at (125,330),
    // which is the window's (100,310) plus 25 and 20, and is 4*16 = 64 wide and 16 high, so the
    // box runs from (123,328) to (191,348).
    const std::string brown = std::to_string(GetColor(67, 36, 18));
    const std::string beige = std::to_string(GetColor(208, 182, 166));
    const std::string font = std::to_string(gFontMenu);
    // An opaque dark brown box and frame behind light text; the others dark brown.
    EXPECT_THAT(
        fake::callsNamed({"DrawBox", "DrawStringToHandle"}),
        ElementsAre("DrawBox(123,328,191,348," + brown + ",1)",
                    "DrawBox(123,328,191,348," + brown + ",0)",
                    "DrawStringToHandle(125,330,\"スタート\"," + beige + "," + font + ",0,0)",
                    "DrawStringToHandle(125,354,\"おわる\"," + brown + "," + font + ",0,0)"));
    EXPECT_THAT(fake::callsNamed({"SetDrawBlendMode"}), Contains("SetDrawBlendMode(1,200)"));
}

TEST_F(SceneTest, MenuConstructionDoesNotTouchTheKeyManager) {
    auto spy = std::make_shared<CSpyKeys>();
    gKeyManager = spy;
    CStartMenu menu;
    EXPECT_EQ(spy->updates, 0);
    EXPECT_EQ(spy->queries, 0);
    // With no key manager at all, a constructor that used it would dereference a null pointer, so
    // this covers access the spy's counters could miss.
    gKeyManager.reset();
    EXPECT_NO_THROW(CStartMenu());
}

TEST_F(SceneTest, UpAndDownWrapAroundTheEntries) {
    guitest::fWriteFile("dat/replay/replay.dat", {1, 2, 3, 4});
    guitest::fWriteFile("dat/replay/replay_key.dat", std::vector<unsigned char>(112, 0));
    gCurrentScene = std::make_shared<CStartMenu>();
    const struct {
        int key;
        const char* focus;
    } steps[] = {{kDown, "replay"}, {kDown, "quit"}, {kDown, "start"},
                 {kUp, "quit"},     {kUp, "replay"}, {kUp, "start"}};
    for (const auto& s : steps) {
        fFrame({s.key});
        // The empty frame ends the hold. Without it the second Down in a row would count as the
        // same key still held and the focus would stay put.
        fFrame({});
        EXPECT_EQ(fMenu().fGetWindow().fGetFocusId(), s.focus);
    }
}

TEST_F(SceneTest, HeldDownRepeatsInFrames22And31) {
    guitest::fWriteFile("dat/replay/replay.dat", {1, 2, 3, 4});
    guitest::fWriteFile("dat/replay/replay_key.dat", std::vector<unsigned char>(112, 0));
    gCurrentScene = std::make_shared<CStartMenu>();
    std::vector<int> moves;
    std::string focus = fMenu().fGetWindow().fGetFocusId();
    // The first move comes with the push, the second 21 frames later and the third 9 after that.
    // The loop stops at frame 39, before another interval of 9 would end at 40.
    for (int frame = 1; frame <= 39; ++frame) {
        fFrame({kDown});
        const std::string now = fMenu().fGetWindow().fGetFocusId();
        // With three entries a single step always changes the focus id, so comparing it with the
        // previous frame's catches each move.
        if (now != focus) moves.push_back(frame);
        focus = now;
    }
    EXPECT_THAT(moves, ElementsAre(1, 22, 31));
    // Released for one frame: the count starts anew with the next push.
    fFrame({});
    moves.clear();
    for (int frame = 1; frame <= 22; ++frame) {
        fFrame({kDown});
        const std::string now = fMenu().fGetWindow().fGetFocusId();
        if (now != focus) moves.push_back(frame);
        focus = now;
    }
    EXPECT_THAT(moves, ElementsAre(1, 22));
}

TEST_F(SceneTest, AReplayDamagedAfterTheMenuWasBuiltKeepsTheTitleWithANotice) {
    guitest::fWriteFile("dat/replay/replay.dat", {1, 2, 3, 4});
    guitest::fWriteFile("dat/replay/replay_key.dat", std::vector<unsigned char>(112, 0));
    gCurrentScene = std::make_shared<CStartMenu>();
    const std::shared_ptr<CScene> menu = gCurrentScene;
    fFrame({kDown});
    fFrame({});
    ASSERT_EQ(fMenu().fGetWindow().fGetFocusId(), "replay");
    // The entry was offered while both files were present. Removing one now shows that the choice
    // checks the files again instead of relying on what the menu found when it was built.
    std::filesystem::remove("dat/replay/replay_key.dat");
    fClearNotices();
    testing::internal::CaptureStderr();
    fFrame({kZ});
    const std::string err = testing::internal::GetCapturedStderr();
    // This compares pointers: the very same menu object must stay current, not a newly built one.
    EXPECT_EQ(gCurrentScene, menu);
    ASSERT_EQ(fNotices().size(), 1u);
    EXPECT_EQ(fNotices()[0].detail, "dat/replay/replay_key.dat: missing");
    EXPECT_EQ(err, "morvane: The replay cannot be played: dat/replay/replay_key.dat: missing\n");
    fClearNotices();
}

TEST_F(SceneTest, DownAndZInOneFrameOnlyMoveTheFocus) {
    gCurrentScene = std::make_shared<CStartMenu>();
    const std::shared_ptr<CScene> menu = gCurrentScene;
    fFrame({kUp});  // to "quit"
    fFrame({});
    ASSERT_EQ(fMenu().fGetWindow().fGetFocusId(), "quit");

    // The focus is on "quit" with both keys down. The direction wins the frame and wraps the focus
    // to "start", and the entry that was focused before is not chosen.
    fFrame({kDown, kZ});
    EXPECT_EQ(gCurrentScene, menu);
    EXPECT_EQ(fMenu().fGetWindow().fGetFocusId(), "start");

    // Z was not asked, so its push is reported now and chooses the new entry.
    fFrame({kZ});
    auto stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->fIsReplay());
    // The new stage ran its first update in the same frame.
    EXPECT_EQ(stage->fGetRemainingTime(), CStage::kStageFrames - 1);
}

TEST_F(SceneTest, ZOnReplayStartsAReplayStage) {
    // A finished game's files: one recorded frame with nothing held, and a seed.
    guitest::fWriteFile("dat/replay/replay.dat", {7, 0, 0, 0});
    guitest::fWriteFile("dat/replay/replay_key.dat", std::vector<unsigned char>(112 * 3, 0));
    gCurrentScene = std::make_shared<CStartMenu>();
    fFrame({kDown});
    // No empty frame is needed in between: Z is a different key from Down, so it counts as a new
    // push straight away.
    fFrame({kZ});
    auto stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->fIsReplay());
}

TEST_F(SceneTest, ZOnQuitEndsTheLoopAfterThatFrame) {
    gCurrentScene = std::make_shared<CStartMenu>();
    const std::shared_ptr<CScene> menu = gCurrentScene;
    fFrame({kUp});  // from the first entry to the last, "quit"
    fFrame({});
    ASSERT_EQ(fMenu().fGetWindow().fGetFocusId(), "quit");

    // The key is set directly because fMainLoop runs its own frames, so fFrame is not used here.
    fake::setKey(kZ, true);
    // A safety net only: the loop must end on its own after the first frame.
    fake::setProcessMessageHook([] { return fake::processMessageCount() > 5000 ? 1 : 0; });
    fake::clearCalls();
    fMainLoop();
    // Exactly one flip means that the frame in which "quit" was chosen is still completed and
    // shown, and that no second one starts.
    EXPECT_EQ(fake::callsNamed({"ScreenFlip"}).size(), 1u);
    // Proves that the loop ended by itself and not through the hook's limit.
    EXPECT_LT(fake::processMessageCount(), 5000);
    EXPECT_EQ(gCurrentScene, menu);
}

// --- Stage-clear window ----------------------------------------------------------------------

class StageClearTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Built after the base SetUp, since the stage relies on the global services made there.
        stage = std::make_shared<CStage>(false);
        // The stage latches Z for the push that chose the game; its own siren query
        // while Z is up releases the latch in play.
        gKeyManager->fUpdate();
        gKeyManager->fIsPushed(ENUM_GAME_KEY::KEY_Z, true);
    }
    void TearDown() override {
        // The stage is released while the services still exist, because its destructor may need
        // them.
        stage.reset();
        SceneTest::TearDown();
    }
    // One frame as the stage drives its window: snapshot, input, update.
    void fWindowFrame(CSubSceneStageClear& window, bool zHeld) {
        fake::releaseAllKeys();
        fake::setKey(kZ, zHeld);
        // The snapshot must precede fProcessInput, or the window would answer from the previous
        // frame's keys.
        gKeyManager->fUpdate();
        window.fProcessInput();
        window.fUpdate();
    }

    // Windows are built on a reference to this stage. They are locals of the test body, so they
    // are gone before TearDown releases it.
    std::shared_ptr<CStage> stage;
};

TEST_F(StageClearTest, WindowShowsTheStagesNumbers) {
    CSubSceneStageClear window(*stage);
    const CMainWindow& w = window.fGetWindow();
    EXPECT_THAT(w.fGetWidgetOrder(), ElementsAre("title", "kill", "miss", "combo"));
    const struct {
        const char* id;
        const char* text;
    } labels[] = {{"title", "【ステージクリア】"},
                  {"kill", "倒した数:0"},
                  {"miss", "逃した数:0"},
                  {"combo", "最大コンボ数:0"}};
    for (const auto& l : labels) {
        auto label = std::dynamic_pointer_cast<CMainWindow::CTextLabel>(w.fGetWidget(l.id));
        // The cast also gives null when the widget exists but is not a text label, so this catches
        // a wrong type as well as a wrong id.
        ASSERT_NE(label, nullptr) << l.id;
        EXPECT_EQ(label->fGetText(), l.text);
    }
    EXPECT_EQ(w.fGetHeight(), 304);
    // The title is the widest line, nine full-width characters with its brackets, at 48 each.
    EXPECT_EQ(w.fGetWidth(), 25 + 9 * 48 + 25);
    EXPECT_EQ(w.fGetFocusId(), "title");
    EXPECT_EQ(w.fGetPosition()->fGetX(), 80.0);
    EXPECT_EQ(w.fGetPosition()->fGetY(), 100.0);

    fake::clearCalls();
    window.fDraw();
    // White text throughout; the focused title has the default highlight.
    const std::string white = std::to_string(GetColor(255, 255, 255));
    EXPECT_THAT(fake::callsNamed({"DrawStringToHandle"}),
                ElementsAre(testing::HasSubstr("105,120,\"【ステージクリア】\"," + white),
                            testing::HasSubstr("105,192,\"倒した数:0\"," + white),
                            testing::HasSubstr("105,264,\"逃した数:0\"," + white),
                            testing::HasSubstr("105,336,\"最大コンボ数:0\"," + white)));
    EXPECT_THAT(fake::callsNamed({"DrawBox"}),
                Contains(testing::HasSubstr(std::to_string(GetColor(130, 130, 255)))));
}

TEST_F(StageClearTest, ZIsNotAskedDuringThePause) {
    CSubSceneStageClear window(*stage);
    auto spy = std::make_shared<CSpyKeys>();
    gKeyManager = spy;
    // Each round asks for input before it updates, so the last round's input still falls inside
    // the pause. The next fProcessInput is the first to see the full count and asks exactly one
    // question.
    for (int i = 0; i < CSubSceneStageClear::kPauseFrames; ++i) {
        window.fProcessInput();
        window.fUpdate();
    }
    EXPECT_EQ(spy->queries, 0);
    window.fProcessInput();
    EXPECT_EQ(spy->queries, 1);
    // Only fUpdate advances the count, so the extra fProcessInput leaves it at 30, which also pins
    // the value of kPauseFrames.
    EXPECT_EQ(window.fGetShownFrames(), 30);
}

TEST_F(StageClearTest, ZPushesDuringThePauseAreIgnored) {
    CSubSceneStageClear window(*stage);
    // Z goes down on frames 1, 5, 9 and so on up to 29, and is up again on frame 30, so no push is
    // still being held when the pause ends.
    for (int frame = 1; frame <= 30; ++frame) fWindowFrame(window, frame % 4 == 1);
    EXPECT_EQ(stage->fGetStageIndex(), 0);
    // Ten frames of queries with Z up show that the earlier pushes were dropped, not stored for
    // later.
    for (int frame = 31; frame <= 40; ++frame) fWindowFrame(window, false);
    EXPECT_EQ(stage->fGetStageIndex(), 0);
    fWindowFrame(window, true);
    EXPECT_EQ(stage->fGetStageIndex(), 1);
}

TEST_F(StageClearTest, ZPressedInThePauseAndHeldConfirmsAtTheFirstQuery) {
    CSubSceneStageClear window(*stage);
    for (int frame = 1; frame <= 30; ++frame) {
        // Z goes down at frame 10 and stays down, but nobody asks about it, so the push stays
        // pending until the pause is over.
        fWindowFrame(window, frame >= 10);
        EXPECT_EQ(stage->fGetStageIndex(), 0) << frame;
    }
    // Frame 31: 30 updates have run, so Z is asked, and the push is still unreported.
    fWindowFrame(window, true);
    EXPECT_EQ(stage->fGetStageIndex(), 1);
}

TEST_F(StageClearTest, ZHeldSinceBeforeTheWindowNeedsANewPush) {
    fake::setKey(kZ, true);
    gKeyManager->fUpdate();
    // Asking here uses up the push: it is reported once, and the held key then stays silent until
    // it is released. That is the difference from a push first made during the pause.
    ASSERT_TRUE(gKeyManager->fIsPushed(ENUM_GAME_KEY::KEY_Z, true));  // the stage saw it
    CSubSceneStageClear window(*stage);
    // Sixty frames reach well past the pause, so Z is asked about from frame 31 on and the held
    // key still confirms nothing.
    for (int frame = 1; frame <= 60; ++frame) fWindowFrame(window, true);
    EXPECT_EQ(stage->fGetStageIndex(), 0);
    // A single frame with Z up is enough to make the next press count as a new push.
    fWindowFrame(window, false);
    EXPECT_EQ(stage->fGetStageIndex(), 0);
    fWindowFrame(window, true);
    EXPECT_EQ(stage->fGetStageIndex(), 1);
}

}  // namespace
