/*
 * Turns the options model into text and pixels without changing it. fDrawOptions dims the picture,
 * draws the frame, picks the stretch of rows around the focus and hands each to the drawer for its
 * kind, then adds the scroll marks, the message line and the help line. Labels and values come
 * from separate functions of a row and the settings, and an empty value makes the row a single
 * wide cell. Positions are shared pixel constants, so moving one part can make it overlap another.
 */
#include "shell/options/OptionsView.h"

#include <algorithm>

#include "GameMain.h"
#include "gui/Overlay.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStartMenu.h"
#include "shell/KeyHints.h"

namespace {

using K = ENUM_GAME_KEY;

// The frame and its rows, in screen pixels.
constexpr int kLeft = 20, kTop = 12, kWidth = 600, kHeight = 456;
// 15 rows of 22 pixels from 64 down end at 394, just above the message line at 402. More or taller
// rows need the foot moved as well.
constexpr int kRowTop = 64, kRowHeight = 22, kRowsShown = 15;
constexpr int kLabelX = 52, kValueX = 330, kMarkX = 574, kScrollX = 592;
constexpr int kSlotX[] = {330, 416, 502};
constexpr int kSlotWidth = 80;
constexpr int kMessageY = 402, kHelpY = 428;

unsigned int fInk() { return GetColor(67, 36, 18); }       // the title menu's text
unsigned int fLight() { return GetColor(208, 182, 166); }  // its focused text
unsigned int fHeadingInk() { return GetColor(140, 90, 52); }
unsigned int fWarnInk() { return GetColor(190, 30, 20); }

std::string fOnOff(bool on) { return fTr(on ? "オン" : "オフ"); }

// A game key's name: the four the rules read by what they do, the others by their key.
const char* const kGameKeyTitles[KEY_COUNT] = {
    "左",
    "上（車線・カーソル）",
    "右",
    "下（車線・カーソル）",
    "矢印 左",
    "矢印 上",
    "矢印 右",
    "矢印 下",
    "サイレン・決定",
    "色の切り替え・もどる",
    "C",
    "A",
    "S",
    "D",
    "スペース",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Esc",
};

// The focused cell: light text on the dark box, as the title menu shows its focus.
void fDrawCell(int x, int y, int width, const std::string& text, bool focused) {
    if (focused) {
        // Drawn before the text, which lies on it. It spans y - 2 to y + 18, so the boxes of
        // neighbouring rows do not touch.
        DrawBox(x - 6, y - 2, x + width, y + kRowHeight - 4, fInk(), 1);
    }
    fDrawTextAt(x, y, text, focused ? fLight() : fInk(), gFontMenu);
}

void fDrawHeading(const SOptionRow& row, int y) {
    fDrawTextAt(kLabelX - 16, y, fTr(row.title), fHeadingInk(), gFontMenu);
    // Only the key groups have columns to name. The test uses the untranslated title, so renaming
    // this group in fMakeRows means changing it here too.
    if (row.title == "音と画面") return;
    const char* const columns[] = {"キー1", "キー2", "パッド"};
    for (int i = 0; i < 3; ++i)
        fDrawTextAt(kSlotX[i], y, fTr(columns[i]), fHeadingInk(), gFontMenu);
}

void fDrawKeyRow(const COptionsModel& model, const SOptionRow& row, int y, bool focused) {
    const SKeyBinding& binding = model.fSettings().bindings[static_cast<size_t>(row.gameKey)];
    // Either kind of clash marks the row, with another game key or with a key of the shell.
    // fOptionsMessage names the clashing ones once the row has the focus.
    const bool shared =
        !model.fConflictsOf(row.gameKey).empty() || !model.fShellClashesOf(row.gameKey).empty();
    fDrawTextAt(kLabelX, y, fGameKeyTitle(row.gameKey), shared ? fWarnInk() : fInk(), gFontMenu);
    for (int i = 0; i < 3; ++i) {
        // The loop index doubles as the enum value, so kSlotX and the column titles must keep the
        // order Key1, Key2, Pad.
        const auto slot = static_cast<EBindSlot>(i);
        const bool here = focused && model.fSlot() == slot;
        const bool waiting = here && model.fIsCapturing();
        // A focused box runs from x - 6 to x + 72: Key1's ends at 402 and Key2's starts at 410,
        // which leaves a gap.
        fDrawCell(kSlotX[i], y, kSlotWidth - 8, waiting ? "？" : fSlotText(binding, slot), here);
    }
    if (shared) fDrawTextAt(kMarkX, y, "!", fWarnInk(), gFontMenu);
}

void fDrawRow(const COptionsModel& model, const SOptionRow& row, int y, bool focused) {
    switch (row.kind) {
        case EOptionRow::Heading:
            fDrawHeading(row, y);
            return;
        case EOptionRow::Key:
            fDrawKeyRow(model, row, y, focused);
            return;
        default:
            break;
    }
    const std::string value = fOptionValue(row, model.fSettings());
    // Rows that only start something, such as HowToPlay or Back, have no value to highlight, so
    // the label itself becomes the focused cell. On the others the label stays plain and the value
    // shows the focus.
    if (value.empty()) {
        fDrawCell(kLabelX, y, kMarkX - kLabelX, fOptionLabel(row), focused);
        return;
    }
    fDrawTextAt(kLabelX, y, fOptionLabel(row), fInk(), gFontMenu);
    fDrawCell(kValueX, y, kMarkX - kValueX, value, focused);
}

// The keys of the window on the device used last.
std::string fOptionsHelp() {
    if (fLastInputDevice() == EInputDevice::Pad)
        return fTr("十字:えらぶ・かえる  A:決定  B:もどる  X:消す");
    // The names of the choose and back keys come from the bindings in force, so this line follows
    // a rebinding; Esc and Delete are fixed keys of CMenuKeys and are written out.
    const TKeyBindings& b = fKeyBindings();
    return fTr("上下:えらぶ  左右:かえる") + "  " +
           fBindingLabel(b[static_cast<size_t>(K::KEY_Z)], EInputDevice::Keyboard) + ":" +
           fTr("決定") + "  " +
           fBindingLabel(b[static_cast<size_t>(K::KEY_X)], EInputDevice::Keyboard) +
           "/Esc:" + fTr("もどる") + "  Delete:" + fTr("消す");
}

}  // namespace

std::string fGameKeyTitle(int gameKey) {
    // Also catches the -1 of rows without a game key.
    if (gameKey < 0 || gameKey >= KEY_COUNT) return "?";
    return fTr(kGameKeyTitles[gameKey]);
}

std::string fOptionLabel(const SOptionRow& row) {
    switch (row.kind) {
        case EOptionRow::Heading:
            return fTr(row.title);
        case EOptionRow::Volume:
            return fTr("音量");
        case EOptionRow::Mute:
            return fTr("消音");
        case EOptionRow::Fullscreen:
            return fTr("全画面");
        case EOptionRow::Scale:
            return fTr("拡大のしかた");
        case EOptionRow::Vsync:
            return fTr("垂直同期");
        case EOptionRow::Language:
            // In both languages and not through the table, so that the row can be found by a
            // player who cannot read the language in force.
            return "言語 / Language";
        case EOptionRow::PauseOnFocusLoss:
            return fTr("ほかのウィンドウに移ったら一時停止");
        case EOptionRow::ColourAid:
            return fTr("色の手がかり（形で示す）");
        case EOptionRow::HowToPlay:
            return fTr("あそびかた");
        case EOptionRow::Key:
            return fGameKeyTitle(row.gameKey);
        case EOptionRow::ResetKeys:
            return fTr("キーとボタンをすべて元に戻す");
        case EOptionRow::Back:
            return fTr("もどる");
    }
    return "";
}

std::string fOptionValue(const SOptionRow& row, const SSettings& s) {
    // Indexed by the value of EScaleMode, so the order must follow the enum.
    static const char* const kScales[] = {"整数倍", "くっきり", "なめらか"};
    switch (row.kind) {
        case EOptionRow::Volume:
            return "< " + std::to_string(s.volume) + " >";
        case EOptionRow::Mute:
            return fOnOff(s.mute);
        case EOptionRow::Fullscreen:
            return fOnOff(s.fullscreen);
        case EOptionRow::Scale:
            return fTr(kScales[static_cast<int>(s.scale)]);
        case EOptionRow::Vsync:
            return fOnOff(s.vsync);
        case EOptionRow::Language:
            return s.language == ELanguage::JA ? "日本語" : "English";
        case EOptionRow::PauseOnFocusLoss:
            return fOnOff(s.pauseOnFocusLoss);
        case EOptionRow::ColourAid:
            return fOnOff(s.colourAid);
        default:
            return "";
    }
}

std::string fSlotText(const SKeyBinding& binding, EBindSlot slot) {
    if (slot == EBindSlot::Pad) return fBindingLabel(binding, EInputDevice::Pad);
    const size_t index = slot == EBindSlot::Key1 ? 0 : 1;
    return index < binding.scanCodes.size() ? fKeyLabel(binding.scanCodes[index]) : "-";
}

std::string fOptionsMessage(const COptionsModel& model) {
    if (model.fIsCapturing()) {
        // Rounded up to whole seconds: 300 and 241 frames left both show 5, 240 shows 4 and 1
        // shows 1, so 0 never appears during a capture.
        const std::string seconds = std::to_string((model.fCaptureFramesLeft() + 59) / 60);
        return fTr(model.fIsCapturingPad() ? "ボタンを押してください" : "キーを押してください") +
               "  Esc:" + fTr("やめる") + "  (" + seconds + ")";
    }
    const SOptionRow& row = model.fRows()[static_cast<size_t>(model.fFocus())];
    // The clash queries index the bindings by game key, which only Key rows carry.
    if (row.kind != EOptionRow::Key) return "";
    std::vector<std::string> names;
    for (const int other : model.fConflictsOf(row.gameKey)) names.push_back(fGameKeyTitle(other));
    // The shell's uses arrive in Japanese and are translated here, while fGameKeyTitle has already
    // translated the names above.
    for (const std::string& use : model.fShellClashesOf(row.gameKey)) names.push_back(fTr(use));
    if (names.empty()) return "";
    std::string text = fTr("同じキーを使っています:");
    for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : " ") + names[i];
    return text;
}

MainWindowPtr fMakeOptionsFrame() { return fMakeTitleLookFrame(kLeft, kTop, kWidth, kHeight, 235); }

void fDrawOptions(const COptionsModel& model, CMainWindow& frame) {
    fDimScreen(150);
    frame.fDraw();
    fDrawTextAt(kLabelX - 16, kTop + 16, fTr("せってい"), fInk(), gFontHud);
    const auto& rows = model.fRows();
    const int count = static_cast<int>(rows.size());
    // Keeps seven rows above the focus where it can: focus 10 starts at 3, focus 4 would start at
    // -3 and is held at 0. std::clamp needs an upper bound of at least 0, so the list must not be
    // shorter than kRowsShown.
    const int first = std::clamp(model.fFocus() - kRowsShown / 2, 0, count - kRowsShown);
    for (int i = first; i < first + kRowsShown && i < count; ++i) {
        const int y = kRowTop + (i - first) * kRowHeight;
        fDrawRow(model, rows[static_cast<size_t>(i)], y, i == model.fFocus());
    }
    if (first > 0) fDrawTextAt(kScrollX, kRowTop, "▲", fHeadingInk(), gFontMenu);
    // The lower mark stands beside the last row shown, and only while rows remain below it.
    if (first + kRowsShown < count)
        fDrawTextAt(kScrollX, kRowTop + (kRowsShown - 1) * kRowHeight, "▼", fHeadingInk(),
                    gFontMenu);
    fDrawTextAt(kLabelX - 16, kMessageY, fOptionsMessage(model), fWarnInk(), gFontMenu);
    fDrawTextAt(kLabelX - 16, kHelpY, fOptionsHelp(), fInk(), gFontSmall);
}
