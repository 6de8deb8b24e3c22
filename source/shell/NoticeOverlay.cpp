#include "shell/NoticeOverlay.h"

#include <vector>

#include "gui/Overlay.h"
#include "integrity/Notice.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"

namespace {

constexpr int kLineHeight = 18;  // the 16 px font and a little air
constexpr int kKeyHelpTop = 455;

class CNoticeDriver : public CSceneDriver {
public:
    int fSteps() override {
        fAgeNotices();
        return 1;
    }

    void fDrawOver() override {
        const std::vector<const SNotice*> shown = fShownNotices();
        if (shown.empty()) return;
        const int font = gFontSmall;
        const int lines = 2 * static_cast<int>(shown.size());
        // In play just above the stage's key help (y 455), which stays readable; over a
        // menu at the top, above its window.
        const bool inPlay = fCurrentStage() != nullptr;
        const int bottom = inPlay ? kKeyHelpTop - 3 : 4 + lines * kLineHeight;
        const int top = bottom - 2 - lines * kLineHeight;
        fDrawPanel(0, top - 2, kScreenWidth, bottom, fShade(220));
        int y = top;
        for (const SNotice* n : shown) {
            fDrawTextAt(6, y, fTr(n->headline), GetColor(255, 220, 120), font);
            y += kLineHeight;
            // A file name in a script the code page cannot hold shows as "?".
            fDrawTextAt(14, y, n->fShownDetail(), GetColor(255, 255, 255), font);
            y += kLineHeight;
        }
    }
};

}  // namespace

std::shared_ptr<CSceneDriver> fMakeNoticeDriver() { return std::make_shared<CNoticeDriver>(); }
