// The options window's rows and what each push does to them, over a copy of the
// settings: no drawing and no devices (the window reads the keys and shows the model).
// Every change is kept in fSettings() at once; the window applies and saves it.
#pragma once

#include <string>
#include <vector>

#include "shell/Settings.h"

enum class EOptionRow {
    Heading,  // a group's title: the focus passes over it
    Volume,
    Mute,
    Fullscreen,
    Scale,
    Vsync,
    Language,
    PauseOnFocusLoss,
    ColourAid,
    HowToPlay,
    Key,        // one game key's keyboard keys and pad button
    ResetKeys,  // every key and button back to the game's own table
    Back,
};

struct SOptionRow {
    EOptionRow kind = EOptionRow::Heading;
    int gameKey = -1;   // Key rows
    std::string title;  // Heading rows: the group's name (Japanese, through the table)
};

// The columns of a key row: two keyboard keys and the pad's button.
enum class EBindSlot { Key1, Key2, Pad };

// What a choice asks of the window beyond the model.
enum class EOptionAction { None, Close, HowToPlay };

class COptionsModel {
public:
    static constexpr int kVolumeStep = 10;
    static constexpr int kCaptureFrames = 5 * 60;  // a capture gives up after five seconds

    explicit COptionsModel(const SSettings& settings);

    const std::vector<SOptionRow>& fRows() const { return rows; }
    const SSettings& fSettings() const { return settings; }
    // Takes settings changed elsewhere meanwhile (the volume keys, Alt+Enter).
    void fSetSettings(const SSettings& now) { settings = now; }
    int fFocus() const { return focus; }
    EBindSlot fSlot() const { return slot; }

    // The focus moves over the rows (wrapping, past headings); left and right change the
    // focused value, or the column on a key row.
    void fMoveUp();
    void fMoveDown();
    void fLeft();
    void fRight();
    // Toggles or steps the focused value, starts a capture on a key row, resets the keys,
    // or asks the window to close or to show how to play.
    EOptionAction fChoose();
    // Empties the focused key row's column.
    void fClearSlot();

    // While capturing, the next key (a keyboard column) or button (the pad column) binds
    // there; other input does nothing. One frame of fTick counts it down.
    bool fIsCapturing() const { return captureFrames > 0; }
    bool fIsCapturingPad() const { return fIsCapturing() && slot == EBindSlot::Pad; }
    int fCaptureFramesLeft() const { return captureFrames; }
    void fCaptureKey(int scanCode);
    void fCapturePad(int bit);
    void fCancelCapture() { captureFrames = 0; }
    void fTick();

    // The game keys that share a keyboard key or pad button with this one: a direction's
    // letter and its arrow key (left and arrow_left, ...) share by design and are not counted.
    std::vector<int> fConflictsOf(int gameKey) const;
    // The shell's own keys (pause, volume, mute, the title's screens) that one of the keys
    // the rules read shares, by what they do (Japanese, through the language table).
    std::vector<std::string> fShellClashesOf(int gameKey) const;

private:
    void fStep(int direction);
    void fChangeValue(int direction);
    SKeyBinding& fFocusedBinding();

    SSettings settings;
    std::vector<SOptionRow> rows;
    int focus = 0;
    EBindSlot slot = EBindSlot::Key1;
    int captureFrames = 0;
};

// The game keys the rules read (lanes and menus, siren and choice, livery and back), in
// the order the window lists them first.
const std::vector<int>& fPlayedGameKeys();
