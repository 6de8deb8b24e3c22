// The game as shipped, plus one line on standard output when a game reaches its end,
// so the real-window test can compare the score with the replay verifier's. The notice
// layer is in place as the shell puts it.
#include <cstdio>

#include "records/ReplayRun.h"
#include "scenes/CStage.h"
#include "shell/ShellMain.h"

int main(int argc, char** argv) {
    CStage::SObserver printer;
    printer.gameOver = [](const CStage& stage, const SGameOver&) {
        // The games the records re-simulate to prove their bests are nobody's game over.
        if (fIsResimulating()) return;
        std::printf("final score: %d\n", stage.fGetScore());
        std::fflush(stdout);
    };
    CStage::fAddObserver(printer);
    return fShellMain(argc, argv);
}
