// The game as shipped, plus one line on standard output when a game reaches its end,
// so the real-window test can compare the score with the replay verifier's.
#include <cstdio>

#include "GameMain.h"
#include "records/ReplayDrivers.h"
#include "records/ReplayRun.h"
#include "scenes/CStage.h"

int main() {
    CStage::fSetGameOverListener([](int score) {
        // The games the records re-simulate to prove their bests are nobody's game over.
        if (fIsResimulating()) return;
        std::printf("final score: %d\n", score);
        std::fflush(stdout);
    });
    fSetSceneDrivers(fMakeReplayDrivers());  // as the shipped game's entry
    return fMain();
}
