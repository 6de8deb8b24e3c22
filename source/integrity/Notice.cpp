#include "integrity/Notice.h"

#include "lang/Text.h"
#include "util/Define.h"

namespace {

constexpr int kShowFrames = 6 * 60;  // six seconds at the game's rate
constexpr size_t kMaxShown = 3;      // the newest; older ones stay on standard error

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

}  // namespace

void fNotice(const std::string& headline, const std::string& detail) {
    fWarn(fEnglish(headline) + ": " + detail);
    fList().push_back(SNotice{headline, detail, 0});
}

const std::vector<SNotice>& fNotices() { return fList(); }
void fClearNotices() { fList().clear(); }

void fAgeNotices() {
    for (SNotice& n : fList()) {
        if (n.shownFrames <= kShowFrames) ++n.shownFrames;
    }
}

std::vector<const SNotice*> fShownNotices() {
    std::vector<const SNotice*> shown;
    for (const SNotice& n : fList()) {
        if (n.shownFrames > 0 && n.shownFrames <= kShowFrames) shown.push_back(&n);
    }
    if (shown.size() > kMaxShown) shown.erase(shown.begin(), shown.end() - kMaxShown);
    return shown;
}
