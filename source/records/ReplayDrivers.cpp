#include "records/ReplayDrivers.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

#include "integrity/Notice.h"
#include "lang/Text.h"
#include "objects/CMedrover.h"
#include "os/Printable.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "records/CRecordsScene.h"
#include "records/GameRecorder.h"
#include "records/Library.h"
#include "records/ReplayFile.h"
#include "records/ReplayRun.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "util/CSoundManager.h"

namespace {

constexpr int64_t kBackFrames = 5 * 60;

std::optional<SLibraryEntry> startupEntry;
std::optional<SReplayFile> startupFile;

// A replay file made the current scene, and its first update run as the title menu runs
// it for a replay it starts.
void fPlayReplayFile(const SReplayFile& file) {
    gCurrentScene = std::make_shared<CStage>(fReplayFileInput(file));
    gCurrentScene->fUpdate();
}

// The replay the game was started with, or a file just dropped on the window, made the
// current scene; true when one was. A dropped file waits for no one: it takes the place
// of the title, the records or another replay, but not of a game being played.
bool fStartWaitingReplay() {
    const bool atTitle = std::dynamic_pointer_cast<CStartMenu>(gCurrentScene) != nullptr;
    if (startupEntry && atTitle) {
        // Opened before the title menu is ever drawn.
        const SLibraryEntry entry = *startupEntry;
        startupEntry.reset();
        try {
            fPlayEntry(entry);
            gCurrentScene->fUpdate();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "morvane: cannot play '%s': %s\n",
                         os::fPrintable(entry.metaPath).c_str(), os::fPrintable(e.what()).c_str());
        }
        return true;
    }
    if (startupFile && atTitle) {
        const SReplayFile file = std::move(*startupFile);
        startupFile.reset();
        fPlayReplayFile(file);
        return true;
    }
    const std::string dropped = PlatformTakeDroppedFile();
    if (dropped.empty()) return false;
    const std::shared_ptr<CStage> stage = fCurrentStage();
    if (stage != nullptr && !stage->fIsReplay() && !stage->fIsGameOver()) {
        fNotice("ゲームを終えてから開いてください", os::fPrintable(dropped));
        return false;
    }
    std::string error;
    const auto file = fReadReplayFile(dropped, &error);
    if (!file) {
        fNotice("リプレイを再生できません", error);
        return false;
    }
    fPlayReplayFile(*file);
    return true;
}

std::shared_ptr<CStage> fCurrentReplay() {
    std::shared_ptr<CStage> stage = fCurrentStage();
    return stage != nullptr && stage->fIsReplay() ? stage : nullptr;
}

std::string fSeconds(int32_t frames) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d", frames / 60, frames % 60 / 6);
    return text;
}

// The game's summary beside the stage's own game-over picture, which it leaves uncovered:
// below the "げーむおーばー" text, above the key help line, right of the vehicle.
class CGameOverSummary : public CSceneDriver {
public:
    int fSteps() override {
        // The rank waits for the bests, proven a part each frame while the summary shows.
        if (fShownGame() != nullptr) fRankLastGame(fDeadlineIn(kWorkPerFrame));
        return 1;
    }
    void fDrawOver() override {
        const SFinishedGame* shown = fShownGame();
        if (shown == nullptr) return;
        const SFinishedGame& game = *shown;
        const int x = 190, top = 280;
        const int lines = static_cast<int>(game.figures.stages.size()) + 1;
        fDrawPanel(x - 10, top - 6, 630, top + 22 * lines + 4, fRecordsPanel());
        const unsigned int white = GetColor(255, 255, 255);
        std::string head = fTr("スコア") + " " + std::to_string(game.figures.score);
        if (!game.entryName.empty()) {
            head += "    " + (!game.rankKnown ? fTr("順位を確かめています")
                              : game.rank > 0
                                  ? fTr("ベスト10の") + " " + std::to_string(game.rank) + fTr("位")
                                  : fTr("ベスト10の圏外"));
        }
        fDrawTextAt(x, top, head, GetColor(255, 230, 120), gFontMenu);
        for (size_t i = 0; i < game.figures.stages.size(); ++i) {
            const SStageFigures& s = game.figures.stages[i];
            const std::string line = fTr("ステージ") + " " + std::to_string(i + 1) + ":  " +
                                     fTr("倒した") + " " + std::to_string(s.cleared) + "  " +
                                     fTr("逃した") + " " + std::to_string(s.missed) + "  " +
                                     fTr("最大コンボ") + " " + std::to_string(s.longestCombo);
            fDrawTextAt(x, top + 22 * static_cast<int>(i + 1), line, white, gFontMenu);
        }
    }

private:
    // The finished game whose game-over picture is current, if any.
    static const SFinishedGame* fShownGame() {
        const std::shared_ptr<CStage> stage = fCurrentStage();
        const auto& last = fLastFinishedGame();
        if (stage == nullptr || !stage->fIsGameOver() || !last || last->stage != stage.get())
            return nullptr;
        return &*last;
    }
};

}  // namespace

// --- CReplayControls -----------------------------------------------------------------

bool CReplayControls::fEdge(int scanCode) {
    const bool down = CheckHitKey(scanCode) != 0;
    bool& l = latch[scanCode & 0xFF];
    const bool pushed = down && !l;
    l = down;
    return pushed;
}

void CReplayControls::fSetSound(bool audible) {
    if (audible == !silent) return;
    if (!audible) {
        audibleSound = gSoundManager;
        if (audibleSound) audibleSound->fStopAllSe();
        gSoundManager = fSilentSound();
        silent = true;
        return;
    }
    gSoundManager = audibleSound;
    audibleSound.reset();
    silent = false;
    // The siren loops while it is on: heard again from here.
    auto stage = fCurrentReplay();
    if (stage && stage->fGetPlayer().fIsSirenOn() && !stage->fIsGameOver() && gSoundManager)
        gSoundManager->fPlaySe(CSoundManager::ESoundEffect::SIREN, true);
}

int64_t CReplayControls::fFrame() const { return run ? run->fFrame() : 0; }

bool CReplayControls::fSeek(int64_t frame) {
    auto stage = fCurrentReplay();
    if (!stage) return false;
    const SReplayInput input = stage->fGetReplayInput();
    const bool wasSilent = silent;
    fSetSound(false);
    auto fresh = std::make_shared<CReplayRun>(input);
    gCurrentScene = fresh->fStage();
    while (fresh->fFrame() < frame && gCurrentScene == fresh->fStage()) fresh->fStep();
    run = fresh;
    if (!wasSilent && speed == 1) fSetSound(true);
    return true;
}

int CReplayControls::fSteps() {
    if (fStartWaitingReplay()) return 0;
    auto stage = fCurrentReplay();
    if (!stage) {
        run.reset();
        paused = false;
        speed = 1;
        fSetSound(true);
        return 1;
    }
    if (!run || run->fStage() != stage) {
        // A replay the title menu (or the records screen) has just built and updated once.
        run = std::make_shared<CReplayRun>(stage);
        paused = false;
    }
    speed = CheckHitKey(replay_keys::kFaster) ? 8 : CheckHitKey(replay_keys::kFast) ? 4 : 1;
    if (fEdge(replay_keys::kPause)) paused = !paused;
    const bool step = fEdge(replay_keys::kStep);
    if (fEdge(replay_keys::kBack)) {
        fSeek(std::max<int64_t>(0, run->fFrame() - kBackFrames));
        return 0;
    }
    if (fEdge(replay_keys::kStageStart)) {
        fSeek(run->fStageStartFrame());
        return 0;
    }
    fSetSound(speed == 1 && !paused);
    const int steps = paused ? (step ? 1 : 0) : speed;
    // The loop holds the scene: this layer runs the replay's frames itself, counting them.
    for (int i = 0; i < steps && gCurrentScene == stage; ++i) run->fStep();
    return 0;
}

void CReplayControls::fDrawOver() {
    auto stage = fCurrentReplay();
    if (!stage || !run || run->fStage() != stage) return;
    std::string text = fTr("リプレイ中") + " " + std::to_string(speed) + "x";
    if (paused) text += "  " + fTr("一時停止");
    if (!stage->fIsGameOver())
        text += "  " + fTr("ステージ") + std::to_string(stage->fGetStageIndex() + 1) + " " +
                fSeconds(CStage::kStageFrames - stage->fGetRemainingTime()) + "s";
    // Top right, ending 10 pixels from the screen's edge.
    const COverlayText line(text, gFontSmall);
    line.fDrawOnPanel(kScreenWidth - 10 - line.fWidth(), 30, GetColor(255, 90, 90), {6, 2, 6, 18},
                      fRecordsPanel());
}

// --- entry points ------------------------------------------------------------------

std::vector<std::shared_ptr<CSceneDriver>> fMakeReplayDrivers() {
    fInstallGameRecorder(kLibraryFolder);
    CStartMenu::fAddExtraEntry({"records", [] { return fTr("きろく"); },
                                [] { return fLibraryHasEntries(kLibraryFolder); },
                                [] { return std::make_shared<CRecordsScene>(); }});
    return {std::make_shared<CReplayControls>(), std::make_shared<CGameOverSummary>()};
}

void fRemoveReplayHooks() {
    fRemoveGameRecorder();
    CStartMenu::fRemoveExtraEntry("records");
}

bool fRequestStartupReplay(const std::string& entry) {
    std::string error;
    if (fNamesReplayFile(entry)) {
        auto file = fReadReplayFile(entry, &error);
        if (!file) {
            std::fprintf(stderr, "morvane: cannot open the replay %s\n", error.c_str());
            return false;
        }
        startupFile = std::move(*file);
        return true;
    }
    auto loaded = fLoadEntry(entry, kLibraryFolder, &error);
    if (!loaded) {
        std::fprintf(stderr, "morvane: cannot open the replay %s\n", os::fPrintable(error).c_str());
        return false;
    }
    startupEntry = std::move(*loaded);
    return true;
}

void fRequestStartupReplayFile(const std::string& path) {
    std::string error;
    if (auto file = fReadReplayFile(path, &error)) {
        startupFile = std::move(*file);
    } else {
        fNotice("リプレイを再生できません", error);
    }
}
