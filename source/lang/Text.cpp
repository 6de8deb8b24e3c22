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
        // The records: title menu entry, records screen, game-over summary, replay marker.
        {"きろく", "Records"},
        {"もどる", "Back"},
        {"ベスト10", "Personal bests"},
        {"順位", "Rank"},
        {"スコア", "Score"},
        {"日付", "Date"},
        {"確かめられた記録はまだありません", "No proven records yet"},
        {"改ざんされた記録を除外:", "Tampered entries left out:"},
        {"ベスト10の", "Rank"},
        {"位", ""},
        {"ベスト10の圏外", "Not among the bests"},
        {"ステージ", "Stage"},
        {"倒した", "cleared"},
        {"逃した", "missed"},
        {"最大コンボ", "longest combo"},
        {"一時停止", "PAUSED"},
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
