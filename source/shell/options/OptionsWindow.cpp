/*
 * Runs the options window one frame at a time. fStep takes the session's settings into the model,
 * feeds it the menu keys or, during a capture, the raw devices, and compares the settings before
 * and after. A difference goes through fTakeChange to fApplyOptionChange, which puts it in force
 * and stores it in the session. The device states of the frame before are kept so that a capture
 * sees new pushes only.
 */
#include "shell/options/OptionsWindow.h"

#include "GameMain.h"
#include "platform/PlatformShell.h"
#include "shell/Session.h"
#include "shell/ShellMain.h"
#include "shell/options/OptionsView.h"
#include "util/CKeyManager.h"

namespace {

constexpr int kFirstPad = 1;
constexpr int kEscape = 0x01;

}  // namespace

void fApplyOptionChange(const SSettings& before, const SSettings& after) {
    if (before == after) return;
    fApplySettings(after);
    if (before.vsync != after.vsync) SetWaitVSyncFlag(after.vsync ? 1 : 0);
    // A game in progress (paused under the window) reads its keys through the live
    // manager: it takes the new bindings; what it records is game keys either way.
    if (before.bindings != after.bindings) {
        if (auto live = std::dynamic_pointer_cast<CKeyManager>(gKeyManager))
            live->fUseBindings(after.bindings);
    }
    fSession().fChange([&after](SSettings& s) { s = after; });
}

COptionsWindow::COptionsWindow()
    : model(fSession().settings), keys(std::make_unique<CMenuKeys>()), frame(fMakeOptionsFrame()) {}

void COptionsWindow::fTakeChange(const SSettings& before) {
    const SSettings& after = model.fSettings();
    if (before == after) return;
    fApplyOptionChange(before, after);
    // The window's own keys follow the new bindings; the key that bound is still held.
    if (before.bindings != after.bindings) keys = std::make_unique<CMenuKeys>();
}

void COptionsWindow::fReadCapture() {
    std::array<char, kKeyCodeCount> now{};
    GetHitKeyStateAll(now.data());
    const int pad = GetJoypadInputState(kFirstPad);
    const int padPushed = pad & ~padBefore;
    // Stops as soon as a key has bound or Esc has cancelled, so one frame gives at most one
    // result.
    for (int code = 0; code < kKeyCodeCount && model.fIsCapturing(); ++code) {
        if (!now[static_cast<size_t>(code)] || keysBefore[static_cast<size_t>(code)]) continue;
        if (code == kEscape) {
            model.fCancelCapture();
        } else if (!model.fIsCapturingPad() && PlatformKeyNameFromScanCode(code)[0] != '\0') {
            model.fCaptureKey(code);
        }
    }
    for (int bit = 1; bit <= 0x2000 && model.fIsCapturingPad(); bit <<= 1) {
        if ((padPushed & bit) != 0 && fPadNameFromBit(bit) != nullptr) model.fCapturePad(bit);
    }
    keysBefore = now;
    padBefore = pad;
}

EOptionAction COptionsWindow::fStep() {
    // Volume keys and Alt+Enter work here too: the session holds what they changed.
    model.fSetSettings(fSession().settings);
    const SSettings before = model.fSettings();
    // Read during a capture too: the key that ends it then counts as held, and Esc does not close
    // the window a frame later.
    keys->fUpdate();
    EOptionAction action = EOptionAction::None;
    if (model.fIsCapturing()) {
        fReadCapture();
        model.fTick();
    } else {
        // Refreshed before fChoose can start a capture, so the key or button that chose the row is
        // already known as held and does not bind itself.
        GetHitKeyStateAll(keysBefore.data());
        padBefore = GetJoypadInputState(kFirstPad);
        if (keys->fPushed(EMenuKey::Back)) return EOptionAction::Close;
        if (keys->fPushed(EMenuKey::Up)) model.fMoveUp();
        if (keys->fPushed(EMenuKey::Down)) model.fMoveDown();
        if (keys->fPushed(EMenuKey::Left)) model.fLeft();
        if (keys->fPushed(EMenuKey::Right)) model.fRight();
        if (keys->fPushed(EMenuKey::Clear)) model.fClearSlot();
        if (keys->fPushed(EMenuKey::Choose)) action = model.fChoose();
    }
    fTakeChange(before);
    return action;
}

void COptionsWindow::fDraw() const { fDrawOptions(model, *frame); }
