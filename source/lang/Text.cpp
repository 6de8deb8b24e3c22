#include "lang/Text.h"

#include <unordered_map>

namespace {

ELanguage language = ELanguage::JA;

// Japanese text -> English text.
const std::unordered_map<std::string, std::string>& fEnglish() {
    static const std::unordered_map<std::string, std::string> table = {
        // The title menu.
        {"スタート", "Start"},
        {"リプレイ", "Replay"},
        {"おわる", "Quit"},
        // The stage's head-up display; the speed level is one text with its number.
        {"スコア:", "Score:"},
        {"残り時間:", "Time:"},
        {"1速", "Speed 1"},
        {"2速", "Speed 2"},
        {"3速", "Speed 3"},
        {"4速", "Speed 4"},
        {"Z:サイレン X:黄色くなる 上下:車線変更", "Z:Siren X:Turn yellow Up/Down:Change lane"},
        {"げーむおーばー", "GAME OVER"},
        // The stage-clear window.
        {"【ステージクリア】", "[ Stage Clear ]"},
        {"倒した数:", "Cleared:"},
        {"逃した数:", "Missed:"},
        {"最大コンボ数:", "Best combo:"},
        // The shell: the pause window, the replay's end, the volume note.
        {"つづける", "Continue"},
        {"タイトルへ", "To the title"},
        {"リプレイのデータが終わりました", "End of the replay data"},
        {"音量", "Volume"},
        {"（消音）", "(muted)"},
        // Faults: recording and replay files.
        {"このゲームは記録されません", "This game is not recorded"},
        {"リプレイを保存できませんでした", "The replay could not be saved"},
        {"リプレイを再生できません", "The replay cannot be played"},
        // The records: title menu entry, records screen, game-over summary, replay marker.
        {"きろく", "Records"},
        {"もどる", "Back"},
        {"ベスト10", "Personal bests"},
        {"順位", "Rank"},
        {"スコア", "Score"},
        {"日付", "Date"},
        {"確かめられた記録はまだありません", "No proven records yet"},
        {"改ざんされた記録を除外:", "Tampered entries left out:"},
        {"記録を確かめています:", "Checking the records:"},
        {"順位を確かめています", "Checking the rank"},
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
