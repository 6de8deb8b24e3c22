/*
 * Shows the replay's key hints for its first frames and again during a pause. fSteps tracks
 * whether a replay is on and how long it has been shown; fDrawOver reads that state together with
 * the pause controls and draws the lines downwards, aligned to the right. The texts are fetched at
 * each draw, so a change of language or device shows at once.
 */
#include "shell/ReplayHint.h"

#include "gui/Overlay.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "records/CRecordsScene.h"
#include "records/ReplayDrivers.h"
#include "scenes/CStage.h"
#include "shell/KeyHints.h"

namespace {

constexpr int kShownFrames = 6 * 60;
constexpr int kTop = 52, kLineHeight = 18, kRight = 630;

class CReplayHintDriver : public CSceneDriver {
public:
    explicit CReplayHintDriver(std::shared_ptr<const CReplayControls> controls)
        : controls(std::move(controls)) {}

    int fSteps() override {
        const std::shared_ptr<CStage> stage = fCurrentStage();
        const bool replay = stage != nullptr && stage->fIsReplay();
        // Counted from the replay's start; a seek (a fresh stage of the same replay) goes on.
        if (replay && !inReplay) shownFrames = 0;
        inReplay = replay;
        // Stops counting at 360, which then stands for "time is up" until another replay starts.
        if (replay && shownFrames < kShownFrames) ++shownFrames;
        return 1;
    }

    void fDrawOver() override {
        // The stage is asked for again because inReplay dates from the last fSteps.
        if (!inReplay || fCurrentStage() == nullptr) return;
        const bool paused = controls != nullptr && controls->fIsPaused();
        // Past the time limit only a pause brings the lines back; without controls nothing does.
        if (shownFrames >= kShownFrames && !paused) return;
        const std::vector<std::string> lines = fReplayHintLines();
        int y = kTop;
        for (const std::string& line : lines) {
            const COverlayText text(line, gFontSmall);
            // Each line ends at x 630: a text 200 wide starts at 430.
            text.fDrawOnPanel(kRight - text.fWidth(), y, GetColor(255, 255, 255), {6, 1, 6, 17},
                              fRecordsPanel());
            y += kLineHeight;
        }
    }

private:
    std::shared_ptr<const CReplayControls> controls;
    bool inReplay = false;
    int shownFrames = 0;
};

}  // namespace

std::vector<std::string> fReplayHintLines() {
    return {"F/G:" + fTr("早送り") + "  Space:" + fTr("一時停止・再開") + "  N:" + fTr("コマ送り"),
            "B:" + fTr("5秒もどる") + "  R:" + fTr("ステージの最初へ") + "  " +
                (fLastInputDevice() == EInputDevice::Pad ? "Start/Back:" : "Esc:") + fTr("もどる")};
}

std::shared_ptr<CSceneDriver> fMakeReplayHintDriver(
    std::shared_ptr<const CReplayControls> controls) {
    return std::make_shared<CReplayHintDriver>(std::move(controls));
}
