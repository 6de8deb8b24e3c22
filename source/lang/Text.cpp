#include "lang/Text.h"

#include <unordered_map>

namespace {

ELanguage language = ELanguage::JA;

// Japanese text -> English text.
const std::unordered_map<std::string, std::string>& fEnglish() {
    static const std::unordered_map<std::string, std::string> table = {
        {"スタート", "Start"},
        {"リプレイ", "Replay"},
        {"おわる", "Quit"},
        {"このゲームは記録されません", "This game is not recorded"},
        {"リプレイを保存できませんでした", "The replay could not be saved"},
        {"リプレイを再生できません", "The replay cannot be played"},
    };
    return table;
}

}  // namespace

void fSetLanguage(ELanguage l) { language = l; }
ELanguage fGetLanguage() { return language; }

const std::string& fTr(const std::string& text) {
    if (language == ELanguage::JA) return text;
    const auto& table = fEnglish();
    const auto it = table.find(text);
    return it == table.end() ? text : it->second;
}
