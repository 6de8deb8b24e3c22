// The shell's screens and aids in real pixels against reference pictures, in both
// languages: the options window (its first rows; its key rows with a key being bound and
// two game keys sharing one), both pages of how to play, the colour aid on the vehicle in
// play (on and off), the title's corner hint and a replay's key hint.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"
#include "RenderSupport.h"
#include "help/HowToPlay.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"
#include "shell/ColourAid.h"
#include "shell/KeyHints.h"
#include "shell/ReplayHint.h"
#include "shell/Session.h"
#include "shell/options/OptionsView.h"
#include "shell/options/ShellScreens.h"
#include "util/ReplayData.h"

namespace {

using rendertest::SPicture;

class ShellPictureTest : public ::testing::TestWithParam<ELanguage> {
protected:
    void SetUp() override {
        fSetLanguage(GetParam());
        fSession().settings = SSettings{};
        fSession().settings.language = GetParam();
        fSetKeyBindings(fDefaultKeyBindings());
        fSetLastInputDevice(EInputDevice::Keyboard);
    }
    void TearDown() override {
        fResetGlobals();
        fSession() = SShellSession{};
        fSetKeyBindings(fDefaultKeyBindings());
        fSetLanguage(ELanguage::JA);
    }
    static std::string fName(const std::string& stem) {
        return stem + (GetParam() == ELanguage::EN ? "_en" : "_ja");
    }
    static void fCompare(const std::string& stem) {
        rendertest::fCompareWithReference(MORVANE_GUI_REFERENCE_DIR, fName(stem),
                                          rendertest::fReadBackBuffer());
    }
    // One frame of the current scene as the loop runs it, drawn or not.
    static void fFrame(bool draw) {
        ProcessMessage();
        std::shared_ptr<CScene> scene = gCurrentScene;
        scene->fProcessInput();
        scene = gCurrentScene;
        scene->fUpdate();
        if (draw) {
            ClsDrawScreen();
            gCurrentScene->fDraw();
        }
    }
    // A replay whose only key is X pushed in frame 10: the vehicle turns yellow.
    static void fWriteYellowReplay(int frames) {
        std::vector<unsigned char> keys(kKeyFrameBytes * static_cast<size_t>(frames), 0);
        const size_t x = 4 * static_cast<size_t>(ENUM_GAME_KEY::KEY_X);
        for (int f = 10; f < 14; ++f) keys[kKeyFrameBytes * static_cast<size_t>(f) + x] = 1;
        CTempFolder::fWrite(CStage::kKeyFile, keys);
        CTempFolder::fWrite(CStage::kSeedFile, {0x9d, 0x6e, 0x3c, 0x71});
    }

    rendertest::CGameFolder folder;
};

TEST_P(ShellPictureTest, OptionsWindowOverTheTitle) {
    fInitGlobals();
    const MainWindowPtr frame = fMakeOptionsFrame();
    COptionsModel model{fSession().settings};
    ClsDrawScreen();
    gCurrentScene->fDraw();
    fDrawOptions(model, *frame);
    fCompare("options");
}

// The siren's key moved onto the livery's (both marked), its second key being bound.
TEST_P(ShellPictureTest, OptionsKeyRowsWithASharedKeyAndAKeyBeingBound) {
    fInitGlobals();
    SSettings s = fSession().settings;
    s.bindings[static_cast<size_t>(ENUM_GAME_KEY::KEY_Z)].scanCodes = {0x2D};
    const MainWindowPtr frame = fMakeOptionsFrame();
    COptionsModel model{s};
    while (model.fRows()[static_cast<size_t>(model.fFocus())].gameKey !=
           static_cast<int>(ENUM_GAME_KEY::KEY_Z))
        model.fMoveDown();
    model.fRight();
    model.fChoose();
    ClsDrawScreen();
    gCurrentScene->fDraw();
    fDrawOptions(model, *frame);
    fCompare("options_keys");
    EXPECT_FALSE(fOptionsMessage(model).empty());
}

TEST_P(ShellPictureTest, HowToPlayBothPagesAndTheColourAid) {
    fInitGlobals();
    const SHowToPlayKeys keys{"Z", "X", fTr("上下"), "Z", "→", "←", "X/Esc"};
    CHowToPlay pages;
    for (const bool aid : {false, true}) {
        ClsDrawScreen();
        gCurrentScene->fDraw();
        pages.fDraw(keys, aid);
        fCompare(aid ? "howto_1_aid" : "howto_1");
    }
    ASSERT_TRUE(pages.fNextPage());
    EXPECT_FALSE(pages.fNextPage());
    ClsDrawScreen();
    gCurrentScene->fDraw();
    pages.fDraw(keys, false);
    fCompare("howto_2");
}

// The same frame of play with the aid off and on: only the cue on the vehicle differs.
TEST_P(ShellPictureTest, ColourAidOnTheVehicleInYellow) {
    fWriteYellowReplay(200);
    fInitGlobals();
    auto stage = std::make_shared<CStage>(true);
    gCurrentScene = stage;
    for (int f = 0; f < 120; ++f) fFrame(f == 119);
    ASSERT_EQ(stage->fGetPlayer().color, EColor::YELLOW);
    const auto aid = fMakeColourAidDriver();
    aid->fDrawOver();
    const SPicture off = rendertest::fReadBackBuffer();
    fCompare("colour_aid_off");
    fSession().settings.colourAid = true;
    aid->fDrawOver();
    const SPicture on = rendertest::fReadBackBuffer();
    fCompare("colour_aid_on");
    // Every changed pixel lies on the vehicle's roof.
    const auto& at = *stage->fGetPlayer().position;
    const int x0 = static_cast<int>(at.fGetX()), y0 = static_cast<int>(at.fGetY());
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (on.fAt(x, y) == off.fAt(x, y)) continue;
            ++changed;
            EXPECT_TRUE(x >= x0 + 10 && x < x0 + 44 && y >= y0 + 10 && y < y0 + 24)
                << x << "," << y;
        }
    EXPECT_GT(changed, 200);
}

TEST_P(ShellPictureTest, TitleCornerHintAndAReplaysKeyHint) {
    fInitGlobals();
    const auto screens = fMakeShellScreensDriver();
    ClsDrawScreen();
    gCurrentScene->fDraw();
    screens->fDrawOver();
    fCompare("title_hint");

    rendertest::fWriteReplay(20240607, 400);
    gCurrentScene = std::make_shared<CStage>(true);
    const auto hint = fMakeReplayHintDriver(nullptr);
    for (int f = 0; f < 60; ++f) {
        hint->fSteps();
        fFrame(f == 59);
    }
    hint->fDrawOver();
    fCompare("replay_hint");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShellPictureTest,
                         ::testing::Values(ELanguage::JA, ELanguage::EN), [](const auto& info) {
                             return info.param == ELanguage::EN ? "en" : "ja";
                         });

}  // namespace
