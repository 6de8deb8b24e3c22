// The shell's own screens through the main loop's drivers, keys and pad scripted frame by
// frame: the options reached from the title and the pause window with the keyboard alone
// and the pad alone, a key bound by pressing it (saved in the settings file, and playing),
// nothing of the screens reaching a game, and leaving a replay back to the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "records/CRecordsScene.h"
#include "records/Library.h"
#include "records/ReplayDrivers.h"
#include "records/ReplayRun.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "shell/KeyHints.h"
#include "shell/PlayDrivers.h"
#include "shell/ReplayHint.h"
#include "shell/Session.h"
#include "shell/ShellMain.h"
#include "shell/options/ShellScreens.h"
#include "support/TempFolder.h"
#include "util/CKeyManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEscape = 0x01, kReturn = 0x1C, kZ = 0x2C, kDown = 0xD0, kRight = 0xCD, kLeft = 0xCB,
              kF2 = 0x3C, kUp = 0xC8;
constexpr int kPadDown = 0x1, kPadRight = 0x4, kPadA = 0x10, kPadB = 0x20, kPadY = 0x80,
              kPadBack = 0x400;
// From the options' first row (volume) down to the siren's row: the eight settings, how
// to play, then up and down.
constexpr int kDownsToSiren = 11;
constexpr int kDownsToHowToPlay = 8;

class ShellScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<CGameFolder>(MORVANE_TEST_DAT_DIR);
        fake::reset();
        fake::setRecording(false);
        SShellSession& s = fSession();
        s = SShellSession{};
        s.settingsPath = (fs::current_path() / "config/settings.toml").string();
        fApplySettings(s.settings);
        fSetLastInputDevice(EInputDevice::Keyboard);
        drivers = fMakePlayDrivers();
        std::shared_ptr<const CReplayControls> controls;
        for (auto& d : fMakeReplayDrivers()) {
            if (auto c = std::dynamic_pointer_cast<CReplayControls>(d)) controls = c;
            drivers.push_back(d);
        }
        drivers.push_back(fMakeReplayHintDriver(controls));
        fSetSceneDrivers(drivers);
        CStage::fSetKeyHelpSource(fCurrentKeyHelp);
        fInitGlobals();
    }
    void TearDown() override {
        fCloseShellScreens();
        CStage::fSetKeyHelpSource(nullptr);
        fSetSceneDrivers({});
        drivers.clear();
        fRemoveReplayHooks();
        fResetGlobals();
        fSession() = SShellSession{};
        fApplySettings(SSettings{});
        fake::reset();
        folder.reset();
    }

    // One frame of the main loop with exactly these keys and pad bits held.
    static void fFrame(const std::vector<int>& keys = {}, int pad = 0) {
        fake::releaseAllKeys();
        for (const int code : keys) fake::setKey(code, true);
        fake::setPad(pad);
        ASSERT_EQ(ProcessMessage(), 0);
        fStepScene();
        fDrawFrame();
        ScreenFlip();
    }
    // Held for two frames, then let go for two.
    static void fPress(const std::vector<int>& keys, int pad = 0, int times = 1) {
        for (int i = 0; i < times; ++i) {
            fFrame(keys, pad);
            fFrame(keys, pad);
            fFrame();
            fFrame();
        }
    }
    static std::string fSettingsFile() { return CTempFolder::fReadText("config/settings.toml"); }
    static std::shared_ptr<CStage> fStage() { return fCurrentStage(); }
    static bool fAtTitle() {
        return std::dynamic_pointer_cast<CStartMenu>(gCurrentScene) != nullptr;
    }
    // The last finished game's files, a golden game's, and the title built again.
    static void fWriteLastGame() {
        const fs::path golden = fs::path(MORVANE_GOLDEN_DIR) / "careful";
        fs::create_directories("dat/replay");
        fs::copy_file(golden / "replay_key.dat", CStage::kKeyFile,
                      fs::copy_options::overwrite_existing);
        fs::copy_file(golden / "replay.dat", CStage::kSeedFile,
                      fs::copy_options::overwrite_existing);
        fBackToTitle();
    }

    std::vector<std::shared_ptr<CSceneDriver>> drivers;

private:
    std::unique_ptr<CGameFolder> folder;
};

TEST_F(ShellScreensTest, AKeyBoundWithTheKeyboardIsSavedAndPlays) {
    fFrame();
    fPress({kF2});
    ASSERT_TRUE(fIsShellScreenOpen());
    fPress({kDown}, 0, kDownsToSiren);
    fPress({kZ});
    EXPECT_TRUE(fIsCapturingKey());
    fPress({kReturn});
    EXPECT_FALSE(fIsCapturingKey());
    EXPECT_NE(fSettingsFile().find("z = [\"Return\"]"), std::string::npos) << fSettingsFile();
    EXPECT_EQ(fSession().settings.bindings[8].scanCodes, std::vector<int32_t>{kReturn});
    fPress({kEscape});
    EXPECT_FALSE(fIsShellScreenOpen());
    ASSERT_TRUE(fAtTitle());

    // Z no longer chooses; Return does, and in play Return is the siren.
    fPress({kZ});
    EXPECT_TRUE(fAtTitle());
    fPress({kReturn});
    const auto stage = fStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->fGetPlayer().fIsSirenOn()) << "the push that started is no siren";
    fPress({kReturn});
    EXPECT_TRUE(stage->fGetPlayer().fIsSirenOn());
    fPress({kZ});
    EXPECT_TRUE(stage->fGetPlayer().fIsSirenOn()) << "Z serves nothing any more";
    // The key help names the new key.
    fake::setRecording(true);
    fake::clearCalls();
    fFrame();
    bool named = false;
    for (const std::string& call : fake::callsNamed({"DrawStringToHandle"}))
        named = named ||
                call.find("\"Return:サイレン X:黄色くなる 上下:車線変更\"") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(ShellScreensTest, ThePadAloneReachesEveryScreenAndBindsAButton) {
    fFrame();
    fPress({}, kPadBack);
    ASSERT_TRUE(fIsShellScreenOpen());
    // How to play from within the options, paged and left, then the options again.
    fPress({}, kPadDown, kDownsToHowToPlay);
    fPress({}, kPadA);
    EXPECT_EQ(fShellScreenCount(), 2) << "how to play over the options";
    fPress({}, kPadRight);
    fPress({}, kPadB);
    ASSERT_EQ(fShellScreenCount(), 1) << "back from how to play is the options";
    fPress({}, kPadDown, kDownsToSiren - kDownsToHowToPlay);
    fPress({}, kPadRight, 2);  // the pad's column
    fPress({}, kPadA);
    EXPECT_TRUE(fIsCapturingKey());
    fPress({}, kPadY);
    EXPECT_EQ(fSession().settings.bindings[8].padMask, kPadY);
    fPress({}, kPadB);
    EXPECT_FALSE(fIsShellScreenOpen());
    const std::string file = fSettingsFile();
    EXPECT_NE(file.find("[pad]"), std::string::npos);
    EXPECT_NE(file.find("z = [\"y\"]", file.find("[pad]")), std::string::npos) << file;
    // The new button starts the game, and the key help names the pad's buttons.
    fPress({}, kPadY);
    ASSERT_NE(fStage(), nullptr);
    EXPECT_EQ(fLastInputDevice(), EInputDevice::Pad);
    EXPECT_EQ(fCurrentKeyHelp(), "Y:サイレン B:黄色くなる 十字上下:車線変更");
}

// Over a paused game the options read their own keys: the game records nothing, and its
// vehicle neither turns, moves nor sounds, whatever is pressed there.
TEST_F(ShellScreensTest, NothingPressedInTheOptionsReachesAPausedGame) {
    fFrame();
    fPress({kZ});
    const auto stage = fStage();
    ASSERT_NE(stage, nullptr);
    for (int f = 0; f < 30; ++f) fFrame();
    const auto recorder = std::dynamic_pointer_cast<CKeyManager>(gKeyManager);
    ASSERT_NE(recorder, nullptr);
    fPress({kEscape});
    const size_t recorded = recorder->fGetRecordedFrames().size();
    const int32_t remaining = stage->fGetRemainingTime();
    fPress({kDown});  // "せってい"
    fPress({kZ});
    ASSERT_TRUE(fIsShellScreenOpen());
    fPress({kLeft});  // the volume down
    fPress({kDown}, 0, 2);
    fPress({kZ});  // full screen on
    fPress({kUp}, 0, 3);
    fPress({kEscape});
    EXPECT_FALSE(fIsShellScreenOpen());
    EXPECT_EQ(fSession().settings.volume, 90);
    EXPECT_EQ(fake::masterVolume(), 90);
    EXPECT_TRUE(PlatformGetOptions().fullscreen) << "applied at once";
    EXPECT_EQ(recorder->fGetRecordedFrames().size(), recorded);
    EXPECT_EQ(stage->fGetRemainingTime(), remaining);
    EXPECT_EQ(stage->fGetPlayer().lane, ELane::TOP);
    EXPECT_FALSE(stage->fGetPlayer().fIsSirenOn());
    EXPECT_EQ(stage->fGetPlayer().color, EColor::NORMAL);
    // Still paused: Escape goes on with the game.
    fPress({kEscape});
    for (int f = 0; f < 5; ++f) fFrame();
    EXPECT_LT(stage->fGetRemainingTime(), remaining);
    EXPECT_EQ(recorder.get(), gKeyManager.get());
}

TEST_F(ShellScreensTest, ALanguageChosenInTheOptionsTakesTheTitleWithIt) {
    fFrame();
    fPress({kF2});
    fPress({kDown}, 0, 5);
    fPress({kRight});
    EXPECT_EQ(fGetLanguage(), ELanguage::EN);
    fPress({kEscape});
    ASSERT_TRUE(fAtTitle());
    const auto& window = std::dynamic_pointer_cast<CStartMenu>(gCurrentScene)->fGetWindow();
    const auto label =
        std::dynamic_pointer_cast<CMainWindow::CTextLabel>(window.fGetWidget("start"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fGetText(), "Start");
    EXPECT_NE(fSettingsFile().find("language = \"en\""), std::string::npos);
}

// A library entry of a golden game, and the title built again to offer the records.
void fKeepAGoldenGame() {
    const fs::path golden = fs::path(MORVANE_GOLDEN_DIR) / "careful";
    const SGameFigures figures =
        fSimulate((golden / "replay_key.dat").string(), (golden / "replay.dat").string());
    fAddEntry(kLibraryFolder, (golden / "replay_key.dat").string(), figures);
    fBackToTitle();
}

// Whether this frame drew the replay's key hint.
bool fHintDrawn() {
    const std::string first = fReplayHintLines().front();
    for (const std::string& call : fake::callsNamed({"DrawStringToHandle"}))
        if (call.find("\"" + first + "\"") != std::string::npos) return true;
    return false;
}

TEST_F(ShellScreensTest, AReplayTellsItsKeysAtFirstAndWhilePaused) {
    fWriteLastGame();
    fFrame();
    fPress({kDown});  // リプレイ
    fPress({kZ});
    ASSERT_NE(fStage(), nullptr);
    fake::setRecording(true);
    int drawn = 0;
    for (int frame = 0; frame < 420; ++frame) {
        fake::clearCalls();
        fFrame();
        drawn += fHintDrawn() ? 1 : 0;
    }
    EXPECT_NEAR(drawn, 360 - 8, 4) << "the first six seconds";
    fake::clearCalls();
    fFrame();
    EXPECT_FALSE(fHintDrawn());
    fPress({0x39});  // Space: paused
    fake::clearCalls();
    fFrame();
    EXPECT_TRUE(fHintDrawn());
    fPress({0x39});
    fake::clearCalls();
    fFrame();
    EXPECT_FALSE(fHintDrawn());
}

TEST_F(ShellScreensTest, EscapeInAReplayFromTheRecordsGoesBackToTheRecords) {
    fKeepAGoldenGame();
    fFrame();
    // The title's entries: start, records, quit (no last game's replay here).
    fPress({kDown});
    fPress({kZ});
    ASSERT_NE(std::dynamic_pointer_cast<CRecordsScene>(gCurrentScene), nullptr);
    fPress({kZ});
    ASSERT_NE(fStage(), nullptr);
    ASSERT_TRUE(fStage()->fIsReplay());
    for (int f = 0; f < 60; ++f) fFrame();
    fPress({kEscape});
    ASSERT_NE(std::dynamic_pointer_cast<CRecordsScene>(gCurrentScene), nullptr)
        << "Escape left for somewhere else";
    // The Escape that left the replay was not taken again there; a new one goes on.
    fPress({kEscape});
    EXPECT_TRUE(fAtTitle());
}

}  // namespace
