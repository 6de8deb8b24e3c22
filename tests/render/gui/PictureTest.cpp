// Whole frames on the real platform against reference pictures: the title menu and a
// stage-clear window over its frozen stage. MORVANE_UPDATE_REFERENCES=1 writes a
// missing or changed reference instead of comparing; a mismatch leaves the frame and a
// difference picture beside the test program for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameMain.h"
#include "RenderSupport.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"
#include "shell/PauseDriver.h"

using rendertest::SPicture;


namespace {

class PictureTest : public ::testing::Test {
protected:
    void TearDown() override { fResetGlobals(); }

    // One frame as the main loop runs it, with no key held.
    static void fFrame(bool draw) {
        ProcessMessage();
        std::shared_ptr<CScene> scene = gCurrentScene;
        scene->fProcessInput();
        scene = gCurrentScene;
        scene->fUpdate();
        if (draw) {
            ClsDrawScreen();
            scene = gCurrentScene;
            scene->fDraw();
        }
    }

    static void fCompareWithReference(const std::string& name, const SPicture& frame) {
        rendertest::fCompareWithReference(MORVANE_GUI_REFERENCE_DIR, name, frame);
    }

    rendertest::CGameFolder folder;
};

// Each picture in both languages: "ja" is the game's own text, "en" the table's (the
// windows follow the texts' widths).
class LanguagePictureTest : public PictureTest, public ::testing::WithParamInterface<ELanguage> {
protected:
    void SetUp() override { fSetLanguage(GetParam()); }
    void TearDown() override {
        fSetLanguage(ELanguage::JA);
        PictureTest::TearDown();
    }
    static std::string fSuffix() { return GetParam() == ELanguage::EN ? "_en" : ""; }
};

TEST_P(LanguagePictureTest, TitleMenu) {
    fInitGlobals();
    ClsDrawScreen();
    gCurrentScene->fDraw();
    fCompareWithReference("title" + fSuffix(), rendertest::fReadBackBuffer());
}

TEST_P(LanguagePictureTest, StageClearWindowOverTheFrozenStage) {
    // A recorded game of no keys at all, from a fixed seed: the same traffic every run.
    rendertest::fWriteReplay(20240607, CStage::kStageFrames + 100);
    fInitGlobals();
    auto stage = std::make_shared<CStage>(true);
    gCurrentScene = stage;
    for (int f = 0; f < CStage::kStageFrames && !stage->fGetSubScene(); ++f) fFrame(false);
    ASSERT_NE(stage->fGetSubScene(), nullptr);
    for (int f = 0; f < 5; ++f) fFrame(f == 4);
    fCompareWithReference("stage_clear" + fSuffix(), rendertest::fReadBackBuffer());
}

TEST_P(LanguagePictureTest, PauseWindowOverTheDimmedStage) {
    rendertest::fWriteReplay(20240607, 400);
    fInitGlobals();
    auto stage = std::make_shared<CStage>(true);
    gCurrentScene = stage;
    for (int f = 0; f < 300; ++f) fFrame(false);
    CPauseDriver pause;
    pause.fPauseNow();
    ClsDrawScreen();
    gCurrentScene->fDraw();
    pause.fDrawOver();
    fCompareWithReference("pause" + (GetParam() == ELanguage::EN ? std::string("_en") : "_ja"),
                          rendertest::fReadBackBuffer());
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagePictureTest,
                         ::testing::Values(ELanguage::JA, ELanguage::EN), [](const auto& info) {
                             return info.param == ELanguage::EN ? "en" : "ja";
                         });

}  // namespace
