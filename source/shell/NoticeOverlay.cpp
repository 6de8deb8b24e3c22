#include "shell/NoticeOverlay.h"

#include <string>
#include <vector>

#include "integrity/Notice.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "util/Encoding.h"

namespace {

constexpr int kLineHeight = 18;  // the 16 px font and a little air
constexpr int kKeyHelpTop = 455;

// A text the code page cannot hold (a file name in another script) still shows its
// convertible part; the notice must never itself end the game.
std::vector<char> fScreenText(const std::string& text) {
    try {
        return fToMultiByteZ(text);
    } catch (...) {
        return fToMultiByteZ("?");
    }
}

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
        // Just above the stage's key help (y 455), which stays readable.
        const int bottom = kKeyHelpTop - 3;
        const int top = bottom - 2 - lines * kLineHeight;
        SetDrawBlendMode(1, 220);
        DrawBox(0, top - 2, 640, bottom, GetColor(0, 0, 0), 1);
        SetDrawBlendMode(0, 0);
        int y = top;
        for (const SNotice* n : shown) {
            const std::vector<char> head = fScreenText(fTr(n->headline));
            DrawStringToHandle(6, y, head.data(), GetColor(255, 220, 120), font);
            y += kLineHeight;
            const std::vector<char> detail = fScreenText(n->detail);
            DrawStringToHandle(14, y, detail.data(), GetColor(255, 255, 255), font);
            y += kLineHeight;
        }
    }
};

}  // namespace

std::shared_ptr<CSceneDriver> fMakeNoticeDriver() { return std::make_shared<CNoticeDriver>(); }
