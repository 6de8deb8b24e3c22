// The records' screens as whole frames on the real platform, against reference pictures
// in both languages: the game-over summary of a library entry's replay (the stage's own
// game-over picture left as it is) and the records screen with a tampered entry left
// out. MORVANE_UPDATE_REFERENCES=1 writes a missing or changed reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameMain.h"
#include "RenderSupport.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "records/CRecordsScene.h"
#include "records/GameRecorder.h"
#include "records/KeptBests.h"
#include "records/Library.h"
#include "records/ReplayDrivers.h"
#include "records/ReplayRun.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"

using rendertest::SPicture;
namespace fs = std::filesystem;

namespace {

void fCompareWithReference(const std::string& name, const SPicture& frame) {
    rendertest::fCompareWithReference(MORVANE_RECORDS_REFERENCE_DIR, name, frame);
}

// The three golden games kept in the library with fixed dates, and a copy of the
// careful one whose score was raised by hand.
class RecordsPictureTest : public ::testing::TestWithParam<ELanguage> {
protected:
    void SetUp() override {
        fSetLanguage(GetParam());
        drivers = fMakeReplayDrivers();
        fInitGlobals();
        int day = 20;
        for (const char* game : {"careful", "reckless", "idle"}) {
            const fs::path golden = fs::path(MORVANE_GOLDEN_DIR) / game;
            const SGameFigures figures =
                fSimulate((golden / "replay_key.dat").string(), (golden / "replay.dat").string());
            SLibraryEntry e =
                fAddEntry(kLibraryFolder, (golden / "replay_key.dat").string(), figures);
            nlohmann::json meta = nlohmann::json::parse(CTempFolder::fReadText(e.metaPath));
            meta["date"] = "2026-12-" + std::to_string(day++) + "T18:30:00Z";
            if (std::string(game) == "careful") {
                const fs::path lib(kLibraryFolder);
                CTempFolder::fWriteText((lib / "raised.json").string(),
                                        nlohmann::json(meta).dump());
                fs::copy_file(e.keysPath, lib / "raised.keys.zst");
                nlohmann::json raised = meta;
                raised["score"] = 999999;
                CTempFolder::fWriteText((lib / "raised.json").string(), raised.dump());
            }
            CTempFolder::fWriteText(e.metaPath, meta.dump());
        }
    }
    void TearDown() override {
        drivers.clear();
        fRemoveReplayHooks();
        fResetGlobals();
        fSetLanguage(ELanguage::JA);
    }
    std::string fSuffix() const { return GetParam() == ELanguage::JA ? "_ja" : "_en"; }
    void fDrawFrame() {
        ClsDrawScreen();
        gCurrentScene->fDraw();
        for (const auto& d : drivers) d->fDrawOver();
    }

    rendertest::CGameFolder folder;
    std::vector<std::shared_ptr<CSceneDriver>> drivers;
};

TEST_P(RecordsPictureTest, RecordsScreen) {
    // Proven before, as by an earlier visit: the screen opens on the whole table.
    fLibraryBests(kLibraryFolder);
    auto screen = std::make_shared<CRecordsScene>();
    ASSERT_TRUE(screen->fIsComplete());
    gCurrentScene = screen;
    ASSERT_EQ(screen->fGetRanked().size(), 3u);
    ASSERT_EQ(screen->fGetRejectedCount(), 1u);
    screen->fUpdate();
    fDrawFrame();
    fCompareWithReference("records" + fSuffix(), rendertest::fReadBackBuffer());
}

TEST_P(RecordsPictureTest, GameOverSummaryOfTheBestGame) {
    const SBests bests = fBuildBests(fLoadLibrary(kLibraryFolder));
    ASSERT_FALSE(bests.ranked.empty());
    fPlayEntry(bests.ranked[0]);
    auto stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    ASSERT_NE(stage, nullptr);
    CReplayRun run(stage);
    stage->fUpdate();
    for (int f = 0; f < 20000 && !stage->fIsGameOver(); ++f) run.fStep();
    ASSERT_TRUE(stage->fIsGameOver());
    drivers.front()->fSteps();  // the controls take up the replay, as in the loop
    // The summary's rank, as its frames find it once the bests are proven.
    ASSERT_TRUE(fRankLastGame(kNoDeadline));
    fDrawFrame();
    fCompareWithReference("game_over" + fSuffix(), rendertest::fReadBackBuffer());
}

INSTANTIATE_TEST_SUITE_P(Languages, RecordsPictureTest,
                         ::testing::Values(ELanguage::JA, ELanguage::EN), [](const auto& info) {
                             return info.param == ELanguage::JA ? "ja" : "en";
                         });

}  // namespace
