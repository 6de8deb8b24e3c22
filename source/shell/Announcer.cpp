/*
 * Turns the end of a game into words for the platform: a stage observer, installed once, filters
 * out unseen stages and passes on a text built from the replay flag and the score.
 */
#include "shell/Announcer.h"

#include <string>

#include "GameMain.h"
#include "lang/Text.h"
#include "platform/PlatformShell.h"
#include "records/ReplayRun.h"
#include "scenes/CStage.h"

namespace {

// Only the game on screen: re-simulations (proving an entry, seeking) play unseen.
void fOnGameOver(const CStage& stage, const SGameOver& /*over*/) {
    if (fIsResimulating() || gCurrentScene.get() != &stage) return;
    PlatformAnnounce(fGameOverAnnouncement(stage.fIsReplay(), stage.fGetScore()).c_str());
}

}  // namespace

std::string fGameOverAnnouncement(bool replay, int score) {
    std::string text = replay ? fTr("リプレイ") + " " : std::string();
    // A game ending on 120 gives the game-over words, a space, then the score label with 120 right
    // after it.
    return text + fTr("げーむおーばー") + " " + fTr("スコア:") + std::to_string(score);
}

void fInstallAnnouncer() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    CStage::fAddObserver({nullptr, fOnGameOver});
}
