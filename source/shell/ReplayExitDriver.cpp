/*
 * Watches replay stages for two ways out: the leaving key, which acts at once, and key data that
 * run out, which first hold the stage under a notice. fSteps returns 0 to hold the scene and 1 to
 * let it run. Both ways end in fLeave, which picks the destination from fromRecords.
 */
#include "shell/ReplayExitDriver.h"

#include <memory>

#include "gui/Overlay.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "records/CRecordsScene.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"

namespace {

constexpr int kEscape = 0x01;
constexpr int kPadBack = 0x400;
constexpr int kPadStart = 0x800;

std::shared_ptr<CStage> fReplayStage() {
    std::shared_ptr<CStage> stage = fCurrentStage();
    return stage != nullptr && stage->fIsReplay() ? stage : nullptr;
}

}  // namespace

CReplayExitDriver::CReplayExitDriver() : leaveKey(SShellKey{{kEscape}, kPadStart | kPadBack}) {}

int CReplayExitDriver::fSteps() {
    // Read before any return, so that the edge stays current outside replays too.
    const bool leavePushed = leaveKey.fUpdate();
    const std::shared_ptr<CStage> stage = fReplayStage();
    if (stage == nullptr) {
        noticeFrames = 0;
        // Updated only while no replay is on, so during one it still describes the scene before
        // it.
        fromRecords = std::dynamic_pointer_cast<CRecordsScene>(gCurrentScene) != nullptr;
        return 1;
    }
    if (leavePushed) {
        noticeFrames = 0;
        fLeave();
        return 0;
    }
    if (noticeFrames > 0) {
        // Set to 120, the count reaches 0 on the 120th call after that, and that call leaves.
        if (--noticeFrames == 0) fLeave();
        return 0;
    }
    // The cast gives null when the keys do not come from a recording.
    const auto player = std::dynamic_pointer_cast<CKeyPlayer>(gKeyManager);
    if (player != nullptr && player->fIsDataUsedUp() && !stage->fIsGameOver()) {
        // Nothing more will be pressed: the game would wait for a Z that never comes.
        noticeFrames = kNoticeFrames;
        gSoundManager->fStopAllSe();
        return 0;
    }
    return 1;
}

void CReplayExitDriver::fLeave() {
    // The leaving key (Escape) may still be held: the menu must not take it as a push.
    if (fromRecords) {
        fReturnTo(std::make_shared<CRecordsScene>(), {ENUM_GAME_KEY::KEY_ESCAPE});
    } else {
        fBackToTitle({ENUM_GAME_KEY::KEY_Z, ENUM_GAME_KEY::KEY_ESCAPE});
    }
}

void CReplayExitDriver::fDrawOver() {
    if (noticeFrames <= 0) return;
    const COverlayText text(fTr("リプレイのデータが終わりました"), gFontHud);
    text.fDrawOnPanel((kScreenWidth - text.fWidth()) / 2, 228, GetColor(255, 255, 255),
                      {16, 12, 16, 36}, fShade(180));
}
