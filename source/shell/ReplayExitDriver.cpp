#include "shell/ReplayExitDriver.h"

#include <memory>
#include <string>
#include <vector>

#include "lang/Text.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "scenes/CStage.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"
#include "util/Encoding.h"

namespace {

constexpr int kEscape = 0x01;
constexpr int kPadBack = 0x400;
constexpr int kPadStart = 0x800;

std::shared_ptr<CStage> fReplayStage() {
    auto stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    return stage != nullptr && stage->fIsReplay() ? stage : nullptr;
}

}  // namespace

CReplayExitDriver::CReplayExitDriver() : leaveKey(SShellKey{{kEscape}, kPadStart | kPadBack}) {}

int CReplayExitDriver::fSteps() {
    const bool leavePushed = leaveKey.fUpdate();
    const std::shared_ptr<CStage> stage = fReplayStage();
    if (stage == nullptr) {
        noticeFrames = 0;
        return 1;
    }
    if (leavePushed) {
        noticeFrames = 0;
        CStage::fLeaveReplayToTitle();
        return 0;
    }
    if (noticeFrames > 0) {
        if (--noticeFrames == 0) CStage::fLeaveReplayToTitle();
        return 0;
    }
    const auto player = std::dynamic_pointer_cast<CKeyPlayer>(gKeyManager);
    if (player != nullptr && player->fIsDataUsedUp() && !stage->fIsGameOver()) {
        // Nothing more will be pressed: the game would wait for a Z that never comes.
        noticeFrames = kNoticeFrames;
        gSoundManager->fStopAllSe();
        return 0;
    }
    return 1;
}

void CReplayExitDriver::fDrawOver() {
    if (noticeFrames <= 0) return;
    const std::vector<char> text = fToMultiByteZ(fTr("リプレイのデータが終わりました"));
    const int width =
        GetDrawStringWidthToHandle(text.data(), static_cast<int>(text.size()) - 1, gFontHud);
    const int x = (640 - width) / 2;
    const int y = 228;
    SetDrawBlendMode(1, 180);
    DrawBox(x - 16, y - 12, x + width + 16, y + 36, GetColor(0, 0, 0), 1);
    SetDrawBlendMode(0, 0);
    DrawStringToHandle(x, y, text.data(), GetColor(255, 255, 255), gFontHud, 0, 0);
}
