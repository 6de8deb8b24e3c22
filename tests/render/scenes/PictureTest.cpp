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
#include "scenes/CStartMenu.h"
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

// The longest menu: a finished game's replay and the records entry. The road under the
// window stays plain down to its foot (no lane dash shows through its fill).
TEST_P(LanguagePictureTest, TitleMenuWithEveryEntry) {
    rendertest::fWriteReplay(20240607, 10);
    CStartMenu::fAddExtraEntry({"records", [] { return fTr("きろく"); }, nullptr, nullptr});
    fInitGlobals();
    CStartMenu::fRemoveExtraEntry("records");
    ClsDrawScreen();
    gCurrentScene->fDraw();
    fCompareWithReference("title_four" + fSuffix(), rendertest::fReadBackBuffer());
    // Under the window (its fill lets the road show through) the picture has no lane paint.
    const SPicture picture = rendertest::fReadPngThroughPlatform(
        std::filesystem::path(MORVANE_TEST_DAT_DIR) / "image/title_bg.jpg", 640, 480);
    ASSERT_EQ(picture.width, 640);
    const CMainWindow& window = std::dynamic_pointer_cast<CStartMenu>(gCurrentScene)->fGetWindow();
    const int right = 100 + window.fGetWidth();
    const int bottom = 310 + window.fGetHeight();
    EXPECT_EQ(bottom, 438);
    int paint = 0;
    for (int y = 310; y < bottom; ++y)
        for (int x = 100; x < right; ++x) {
            const uint32_t c = picture.fAt(x, y);
            if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 180) ++paint;
        }
    EXPECT_EQ(paint, 0) << "lane paint under the menu window";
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
