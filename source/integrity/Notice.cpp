/*
 * Keeps the posted notices in one list and works out which are on screen. fNotice adds through
 * fNoticeOnScreen and then writes the warning; fAgeNotices has to run once a frame, since
 * fShownNotices goes by the counts it raises.
 */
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

void fNoticeOnScreen(const std::string& headline, const std::string& detail,
                     const std::vector<std::string>& args) {
    // Follows SNotice's field order: the filled English detail first, then the untranslated
    // pattern, kept so that fShownDetail can follow a later language change.
    SNotice notice{headline, fFillPattern(fEnglish(detail), args), detail, args, 0};
    fList().push_back(std::move(notice));
}

void fNotice(const std::string& headline, const std::string& detail,
             const std::vector<std::string>& args) {
    fNoticeOnScreen(headline, detail, args);
    // back() is the notice just pushed above.
    fWarn(fEnglish(headline) + ": " + fList().back().detail);
}

std::string fFillPattern(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Filled text is not scanned again, so a "{}" inside an argument stays; surplus arguments
        // are dropped.
        if (pattern.compare(i, 2, "{}") == 0) {
            if (next < args.size()) out += args[next];
            ++next;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string SNotice::fShownDetail() const { return fFillPattern(fTr(pattern), args); }

const std::vector<SNotice>& fNotices() { return fList(); }
void fClearNotices() { fList().clear(); }

void fAgeNotices() {
    for (SNotice& n : fList()) {
        // Counting stops at 361, one past the last visible frame.
        if (n.shownFrames <= kShowFrames) ++n.shownFrames;
    }
}

std::vector<const SNotice*> fShownNotices() {
    std::vector<const SNotice*> shown;
    for (const SNotice& n : fList()) {
        if (n.shownFrames > 0 && n.shownFrames <= kShowFrames) shown.push_back(&n);
    }
    if (shown.size() > kMaxShown) shown.erase(shown.begin(), shown.end() - kMaxShown);
    // The pointers lead into the list: use them before it is added to or cleared.
    return shown;
}
