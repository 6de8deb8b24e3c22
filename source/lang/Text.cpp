/*
 * Translates the game's texts, with the Japanese text itself as the key. Callers pass the Japanese
 * literal to fTr, which gives it back unchanged in Japanese and looks it up in one table
 * otherwise. The language is a single setting for the whole program, read at each call, so a text
 * fetched again after fSetLanguage comes out in the new language, while strings already fetched
 * stay as they were. A text without an entry is shown in Japanese instead of failing.
 */
#include "lang/Text.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Shared by every caller and not guarded by a lock. The notice code switches it to English for a
// moment and puts it back, so a fTr call from another thread in between could get the wrong
// language.
ELanguage language = ELanguage::JA;

// Japanese text -> English text.
const std::unordered_map<std::string, std::string>& fEnglish() {
    // Built at the first lookup and kept until the program ends. Keys must match the caller's
    // literal byte for byte: "スコア:" and "スコア" are separate entries, and rewording a text at its
    // caller without changing it here leaves it in Japanese. One Japanese text can have only one
    // translation, so an entry such as "サイレン" serves both the key help and the how-to-play page.
    // In patterns both sides need the same number of "{}" places in the same order, because
    // fFillPattern hands out the arguments from left to right.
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
        // The key help line's parts, for keys the player bound otherwise.
        {"サイレン", "Siren"},
        {"黄色くなる", "Turn yellow"},
        {"車線変更", "Change lane"},
        {"上下", "Up/Down"},
        {"十字上下", "D-pad Up/Down"},
        {"十字上", "D-pad up"},
        {"十字下", "D-pad down"},
        {"十字左", "D-pad left"},
        {"十字右", "D-pad right"},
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
        {"無視した設定があります", "Some settings were ignored"},
        {"設定ファイルを読めませんでした", "The settings file could not be read"},
        // Their details: "{}" places take the file and the system's reason.
        {"{}: すべての設定を初期値にしました", "{}: every setting takes its default"},
        {"フォルダ「{}」を作れません: {}", "cannot make the folder '{}': {}"},
        {"「{}」を作れません: {}", "cannot create '{}': {}"},
        {"「{}」に書き込めません: {}", "cannot write '{}': {}"},
        {"{}: ありません", "{}: missing"},
        {"{}: フォルダで、ふつうのファイルではありません", "{}: a folder, not a regular file"},
        {"{}: FIFO で、ふつうのファイルではありません", "{}: a FIFO, not a regular file"},
        {"{}: ソケットで、ふつうのファイルではありません", "{}: a socket, not a regular file"},
        {"{}: デバイスで、ふつうのファイルではありません", "{}: a device, not a regular file"},
        {"{}: ふつうのファイルではありません", "{}: not a regular file"},
        {"{}: {} バイト、シードはちょうど {} バイトです", "{}: {} bytes, a seed is exactly {}"},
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
        // The replay's keys.
        {"早送り", "faster"},
        {"コマ送り", "one frame"},
        {"5秒もどる", "back 5 s"},
        {"ステージの最初へ", "stage start"},
        {"一時停止・再開", "pause, go on"},
        // The shell's screens: the title's corner hint and the pause window's entries.
        {"せってい", "Options"},
        {"あそびかた", "How to play"},
        // The options window: groups, rows, values, columns and its foot.
        {"音と画面", "Sound and screen"},
        {"キーとボタン", "Keys and buttons"},
        {"ゲームでは使わないキー", "Keys the game does not read"},
        {"消音", "Mute"},
        {"全画面", "Full screen"},
        {"拡大のしかた", "Scaling"},
        {"垂直同期", "Vertical sync"},
        {"ほかのウィンドウに移ったら一時停止", "Pause when the window loses focus"},
        {"色の手がかり（形で示す）", "Colour aid (shapes)"},
        {"キーとボタンをすべて元に戻す", "Reset every key and button"},
        {"オン", "On"},
        {"オフ", "Off"},
        {"整数倍", "Whole multiples"},
        {"くっきり", "Sharp"},
        {"なめらか", "Smooth"},
        {"キー1", "Key 1"},
        {"キー2", "Key 2"},
        {"パッド", "Pad"},
        {"左", "Left"},
        {"右", "Right"},
        {"上（車線・カーソル）", "Up (lanes, cursor)"},
        {"下（車線・カーソル）", "Down (lanes, cursor)"},
        {"サイレン・決定", "Siren, choose"},
        {"色の切り替え・もどる", "Livery, back"},
        {"矢印 左", "Arrow left"},
        {"矢印 上", "Arrow up"},
        {"矢印 右", "Arrow right"},
        {"矢印 下", "Arrow down"},
        {"スペース", "Space"},
        {"キーを押してください", "Press a key"},
        {"ボタンを押してください", "Press a button"},
        {"やめる", "Cancel"},
        {"同じキーを使っています:", "Shares a key with:"},
        {"上下:えらぶ  左右:かえる", "Up/Down:Select  Left/Right:Change"},
        {"十字:えらぶ・かえる  A:決定  B:もどる  X:消す",
         "D-pad:Select, change  A:Choose  B:Back  X:Clear"},
        {"決定", "Choose"},
        {"消す", "Clear"},
        // How to play.
        {"同じ色の車は消せて、ちがう色の車とはぶつかる",
         "A car of your colour is cleared; any other crashes"},
        {"黄色とタクシー: 同じ色", "Yellow + taxi: a match"},
        {"ふつうとパトカー: 同じ色", "Normal + police: a match"},
        {"消える +100×ステージ", "Cleared +100 x stage"},
        {"消える +300×ステージ", "Cleared +300 x stage"},
        {"色がちがう", "The colours differ"},
        {"ぶつかる -1000", "Crash -1000"},
        {"色の手がかり: 黄色のときは屋根にタクシーの表示",
         "Colour aid: in yellow, the roof wears the taxis' sign"},
        {"色を切り替える（ふつう・黄色）", "switch the livery (normal, yellow)"},
        {"当たるのは同じ車線の車だけ。", "Only cars in your lane reach you."},
        {"よけて通りすぎた車も見逃し: コンボが切れる。",
         "A car that gets past is a miss too: the combo ends."},
        {"つぎへ", "Next"},
        {"まえへ", "Previous"},
        {"車線を変える（3車線）", "change lanes (three of them)"},
        {"音と光だけで、", "sound and light only,"},
        {"当たりには関係ない", "no part in hits"},
        {"4ステージ、1ステージ25秒", "4 stages of 25 seconds"},
        {"ステージごとに速く、得点も倍に", "Each stage: faster, more points"},
        {"タクシー", "Taxi"},
        {"パトカー", "Police"},
        {"ぶつかる: -1000（どのステージでも）", "Crash: -1000 (at every stage)"},
        {"ステージの終わりに結果: 倒した数・逃した数・最大コンボ数",
         "After each stage: cleared, missed, best combo"},
        {"次のステージへ", "on to the next stage"},
        {"4ステージのあとで、げーむおーばー", "After the fourth stage: game over"},
        {"リプレイ中", "REPLAY"},
        // One-file replays: the records screen's export, a file opened or dropped.
        {"C: ファイルに書き出す", "C: Export to a file"},
        {"リプレイをファイルに書き出しました", "The replay was exported to a file"},
        {"リプレイを書き出せませんでした", "The replay could not be exported"},
        {"ゲームを終えてから開いてください", "Leave the game first to watch it"},
    };
    return table;
}

}  // namespace

// Changes only what later fTr calls give; whoever switches for a moment has to save fGetLanguage()
// first and restore it, as the notice and replay checks do.
void fSetLanguage(ELanguage l) { language = l; }
ELanguage fGetLanguage() { return language; }

// Answers a copy, so the text stays as it is when the language changes afterwards; the English log
// texts rely on this, since they restore the language before using the result. Patterns must come
// here before their places are filled: "{}: ありません" is in the table, the same text with a file name
// in it is not.
std::string fTr(const std::string& text) {
    // Japanese needs no lookup, so this path does not even build the table.
    if (language == ELanguage::JA) return text;
    const auto& table = fEnglish();
    const auto it = table.find(text);
    // An empty translation counts as found: "位" gives "" in English, where "Rank" already stands
    // before the number, and does not fall back to Japanese.
    return it == table.end() ? text : it->second;
}

// Gives both sides of the table whatever the language in force, each text once. Texts that callers
// pass to fTr without an entry here are not among them.
std::vector<std::string> fAllTexts() {
    std::vector<std::string> texts;
    for (const auto& [ja, en] : fEnglish()) {
        texts.push_back(ja);
        texts.push_back(en);
    }
    // unique drops only neighbours that are equal, so the sort has to come first; it also gives a
    // fixed order, which the hash table does not promise. "Rank", the English of two entries, is
    // left once.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}
