// Whole games through the scenes with scripted keys on the recording platform, driven
// frame by frame as the main loop drives them: title -> stage -> four result windows
// -> game over -> title with the replay entry -> the replay -> title.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"
#include "gui/Window.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "scenes/CSubSceneStageClear.h"
#include "support/FakeFrame.h"
#include "support/TempFolder.h"
#include "util/CKeyManager.h"

using ::testing::ElementsAre;

namespace fs = std::filesystem;

namespace {

// Scan codes of the keys the game reads.
constexpr int kZ = 0x2C;
constexpr int kX = 0x2D;
constexpr int kUp = 0xC8;
constexpr int kDown = 0xD0;

// The result of one stage as its window shows it, and the frame the window came in.
struct SStageResult {
    int frame;
    std::string kill, miss, combo;
    bool operator==(const SStageResult&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SStageResult& r) {
    return out << "{frame " << r.frame << ", " << r.kill << ", " << r.miss << ", " << r.combo
               << "}";
}

// A working folder holding a copy of the game's data tree (no replay files yet), with
// the shared services made by fInitGlobals.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<CGameFolder>(MORVANE_TEST_DAT_DIR);
        fake::reset();
        fake::setRecording(false);  // thousands of frames: only state is checked
        fInitGlobals();
        // The figures as the window opened: the rest of that frame still plays, and a
        // car escaping in it counts after the window took its numbers.
        observer = CStage::fAddObserver(
            {[this](const CStage& stage) {
                 atWindow = {stage.fGetKillCount(), stage.fGetMissCount(), stage.fGetMaxCombo()};
             },
             nullptr});
    }
    void TearDown() override {
        CStage::fRemoveObserver(observer);
        fResetGlobals();
        fake::reset();
        folder.reset();
    }

    // One frame as the main loop runs it, with exactly these keys held.
    void fFrame(const std::vector<int>& held) {
        fRunFakeFrame(held);
        ++frames;
    }

    std::shared_ptr<CStage> fStage() const {
        return std::dynamic_pointer_cast<CStage>(gCurrentScene);
    }
    std::shared_ptr<CStartMenu> fMenu() const {
        return std::dynamic_pointer_cast<CStartMenu>(gCurrentScene);
    }
    static std::string fLabelText(const CMainWindow& window, const std::string& id) {
        auto label = std::dynamic_pointer_cast<CMainWindow::CTextLabel>(window.fGetWidget(id));
        return label ? label->fGetText() : "<no label " + id + ">";
    }
    // The window's texts, checked against the stage's own numbers as the window opened.
    SStageResult fReadWindow(const CStage& stage) {
        auto window = std::dynamic_pointer_cast<CSubSceneStageClear>(stage.fGetSubScene());
        EXPECT_NE(window, nullptr);
        if (!window) return {};
        const CMainWindow& w = window->fGetWindow();
        EXPECT_EQ(fLabelText(w, "title"), "【ステージクリア】");
        SStageResult r{frames, fLabelText(w, "kill"), fLabelText(w, "miss"),
                       fLabelText(w, "combo")};
        EXPECT_EQ(r.kill, "倒した数:" + std::to_string(atWindow.kill));
        EXPECT_EQ(r.miss, "逃した数:" + std::to_string(atWindow.miss));
        EXPECT_EQ(r.combo, "最大コンボ数:" + std::to_string(atWindow.combo));
        return r;
    }

    // The player's keys in play frame f of a stage: lane changes and colour switches
    // often enough to clear some cars and crash into others.
    static std::vector<int> fPlayKeys(int f) {
        std::vector<int> keys;
        if (f % 41 < 2) keys.push_back(kDown);
        if (f % 67 < 2) keys.push_back(kUp);
        if (f % 97 < 3) keys.push_back(kX);
        return keys;
    }
    // Plays the stage until its window appears; zHeldAtEnd holds Z over the last frames.
    void fPlayStage(CStage& stage, bool zHeldAtEnd) {
        for (int f = 0; !stage.fGetSubScene(); ++f) {
            ASSERT_LT(f, CStage::kStageFrames) << "no stage-clear window";
            std::vector<int> keys = fPlayKeys(f);
            if (zHeldAtEnd && stage.fGetRemainingTime() <= 10) keys.push_back(kZ);
            fFrame(keys);
        }
    }

    int frames = 0;

private:
    struct SFigures {
        int kill = -1, miss = -1, combo = -1;
    };
    SFigures atWindow;
    int observer = 0;
    std::unique_ptr<CGameFolder> folder;
};

TEST_F(FlowTest, GameThenReplayReproducesItAndReturnsToTheTitle) {
    // --- The first title: no finished game yet.
    ASSERT_NE(fMenu(), nullptr);
    EXPECT_THAT(fMenu()->fGetWindow().fGetWidgetOrder(), ElementsAre("start", "quit"));
    fFrame({});
    fFrame({kZ});
    const int liveStart = frames;  // the frame that chose the game
    std::shared_ptr<CStage> stage = fStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->fIsReplay());
    EXPECT_EQ(stage->fGetRemainingTime(), CStage::kStageFrames - 1);  // played in that frame
    EXPECT_FALSE(stage->fGetPlayer().fIsSirenOn());  // the choosing Z is no siren push

    std::vector<SStageResult> played;
    for (int s = 0; s < CStage::kStageCount; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        ASSERT_EQ(stage->fGetStageIndex(), s);
        // Stage 2 ends with Z held since before its window.
        const bool zHeldSinceBefore = s == 1;
        fPlayStage(*stage, zHeldSinceBefore);
        const int created = frames;
        played.push_back(fReadWindow(*stage));

        switch (s) {
            case 0:
                // Taps of Z in the pause are ignored.
                for (int f = 1; f <= 30; ++f) {
                    fFrame(f % 6 == 1 ? std::vector<int>{kZ} : std::vector<int>{});
                }
                ASSERT_NE(stage->fGetSubScene(), nullptr);
                fFrame({});
                fFrame({kZ});
                break;
            case 1:
                // Z held from before the window: never a push for the window.
                for (int f = 1; f <= 60; ++f) fFrame({kZ});
                ASSERT_NE(stage->fGetSubScene(), nullptr);
                fFrame({});
                fFrame({kZ});
                break;
            case 2:
                // Pressed in the pause and held: confirmed at the first query, frame 31.
                for (int f = 1; f <= 30; ++f) {
                    fFrame(f >= 12 ? std::vector<int>{kZ} : std::vector<int>{});
                }
                ASSERT_NE(stage->fGetSubScene(), nullptr);
                fFrame({kZ});
                EXPECT_EQ(frames - created, 31);
                break;
            default:
                for (int f = 1; f <= 40; ++f) fFrame({});
                fFrame({kZ});
                break;
        }
        EXPECT_EQ(stage->fGetSubScene(), nullptr);
        EXPECT_EQ(stage->fGetStageIndex(), s + 1);
    }

    // --- Game over: the seed is saved, Z (a new push) returns to the title.
    EXPECT_TRUE(stage->fIsGameOver());
    const int finalScore = stage->fGetScore();
    EXPECT_TRUE(fs::exists("dat/replay/replay.dat"));
    EXPECT_TRUE(fs::exists("dat/replay/replay_key.dat"));
    fFrame({kZ});  // still held from the last confirmation: no return yet
    ASSERT_EQ(fStage(), stage);
    fFrame({});
    fFrame({kZ});
    ASSERT_NE(fMenu(), nullptr);
    stage.reset();
    EXPECT_THAT(fMenu()->fGetWindow().fGetWidgetOrder(), ElementsAre("start", "replay", "quit"));

    // --- DOWN and Z in one frame only move the focus; Z held then chooses the replay.
    fFrame({});
    const std::shared_ptr<CStartMenu> menu = fMenu();
    fFrame({kDown, kZ});
    ASSERT_EQ(fMenu(), menu);
    EXPECT_EQ(menu->fGetWindow().fGetFocusId(), "replay");
    frames = 0;
    fFrame({kZ});
    stage = fStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->fIsReplay());

    // --- The replay: the recorded keys play the game again; live keys change nothing.
    std::vector<SStageResult> replayed;
    int replayFrames = 0;
    int lastStage = -1;
    while (!stage->fIsGameOver()) {
        ASSERT_LT(replayFrames, 20000) << "the replay does not end";
        if (stage->fGetSubScene() && stage->fGetStageIndex() != lastStage) {
            lastStage = stage->fGetStageIndex();
            replayed.push_back(fReadWindow(*stage));
        }
        fFrame({kUp, kX});
        ++replayFrames;
    }
    // Counted from the frame that chose each game, the windows come in the same frames.
    for (SStageResult& r : played) r.frame -= liveStart;
    for (SStageResult& r : replayed) r.frame -= 1;
    EXPECT_EQ(replayed, played);
    EXPECT_EQ(stage->fGetScore(), finalScore);

    // --- The live Z leaves the replay for a title that still offers it.
    fFrame({});
    ASSERT_EQ(fStage(), stage);
    fFrame({kZ});
    ASSERT_NE(fMenu(), nullptr);
    stage.reset();
    EXPECT_THAT(fMenu()->fGetWindow().fGetWidgetOrder(), ElementsAre("start", "replay", "quit"));
    EXPECT_NE(std::dynamic_pointer_cast<CKeyManager>(gKeyManager), nullptr);
    // The Z that left the replay is still held: not a push on the title.
    fFrame({kZ});
    ASSERT_NE(fMenu(), nullptr);
}

}  // namespace
