#include "integrity/Notice.h"

#include <cstdio>
#include <vector>

#include "lang/Text.h"
#include "platform/Platform.h"
#include "util/Encoding.h"

namespace {

constexpr int kShowFrames = 6 * 60;  // six seconds at the game's rate
constexpr int kLineHeight = 18;      // the 16 px font and a little air
constexpr int kMaxShown = 3;         // the newest; older ones stay on standard error
constexpr int kKeyHelpTop = 455;

std::vector<SNotice>& fList() {
    static std::vector<SNotice> list;
    return list;
}

// English on standard error whatever the player's language: logs are read by whoever
// reports the fault.
std::string fEnglish(const std::string& headline) {
    const ELanguage before = fGetLanguage();
    fSetLanguage(ELanguage::EN);
    std::string text = fTr(headline);
    fSetLanguage(before);
    return text;
}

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
        for (SNotice& n : fList()) {
            if (n.shownFrames <= kShowFrames) ++n.shownFrames;
        }
        return 1;
    }

    void fDrawOver() override {
        std::vector<const SNotice*> shown;
        for (const SNotice& n : fList()) {
            if (n.shownFrames > 0 && n.shownFrames <= kShowFrames) shown.push_back(&n);
        }
        if (shown.empty()) return;
        if (shown.size() > kMaxShown) shown.erase(shown.begin(), shown.end() - kMaxShown);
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

void fWarn(const std::string& text) {
    std::fprintf(stderr, "morvane: %s\n", text.c_str());
    std::fflush(stderr);
}

void fNotice(const std::string& headline, const std::string& detail) {
    fWarn(fEnglish(headline) + ": " + detail);
    fList().push_back(SNotice{headline, detail, 0});
}

const std::vector<SNotice>& fNotices() { return fList(); }
void fClearNotices() { fList().clear(); }

std::shared_ptr<CSceneDriver> fMakeNoticeDriver() { return std::make_shared<CNoticeDriver>(); }
