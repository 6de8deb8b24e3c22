/*
 * Keeps a working copy of the settings and a focus over a fixed list of rows, and turns moves,
 * choices and captured input into edits of that copy. Left, right and choose share one value
 * changer; on key rows they pick the column or start a capture instead. A capture is a frame
 * counter above zero: while it runs, moves and choices do nothing, and a bound key or button, a
 * cancel or the countdown ends it. The clash queries compare bindings when asked and store
 * nothing.
 */
#include "shell/options/OptionsModel.h"

#include <algorithm>

namespace {

using K = ENUM_GAME_KEY;

// The mask of a game key that no pad button serves (as the settings file reads []).
constexpr int32_t kNoPadButton = static_cast<int32_t>(0x80000000u);

int fKey(K key) { return static_cast<int>(key); }

// Each game key gets one row: the played ones first, then the others in number order under the
// last heading. The list is built once and never changes, so the focus stays a valid index.
std::vector<SOptionRow> fMakeRows() {
    std::vector<SOptionRow> rows;
    auto add = [&rows](EOptionRow kind) { rows.push_back({kind, -1, ""}); };
    rows.push_back({EOptionRow::Heading, -1, "音と画面"});
    for (const EOptionRow kind :
         {EOptionRow::Volume, EOptionRow::Mute, EOptionRow::Fullscreen, EOptionRow::Scale,
          EOptionRow::Vsync, EOptionRow::Language, EOptionRow::PauseOnFocusLoss,
          EOptionRow::ColourAid, EOptionRow::HowToPlay})
        add(kind);
    rows.push_back({EOptionRow::Heading, -1, "キーとボタン"});
    for (const int key : fPlayedGameKeys()) rows.push_back({EOptionRow::Key, key, ""});
    add(EOptionRow::ResetKeys);
    add(EOptionRow::Back);
    rows.push_back({EOptionRow::Heading, -1, "ゲームでは使わないキー"});
    const std::vector<int>& played = fPlayedGameKeys();
    for (int key = 0; key < KEY_COUNT; ++key) {
        if (std::find(played.begin(), played.end(), key) == played.end())
            rows.push_back({EOptionRow::Key, key, ""});
    }
    return rows;
}

// The keys the shell reads for itself in play and on the title, by what they do.
struct SShellKeyUse {
    std::vector<int32_t> scanCodes;
    // 0 for a use without a pad button, which then matches no mask in fShare.
    int32_t padBits;
    const char* what;
};
const SShellKeyUse kShellKeys[] = {
    {{0x01, 0x19, 0xC5}, 0x800, "一時停止"},  // Escape, P, Pause; the pad's Start
    {{0x0C, 0x0D}, 0, "音量"},                // - and =
    {{0x32}, 0, "消音"},                      // M
    {{0x3B}, 0, "あそびかた"},                // F1
    {{0x3C}, 0x400, "せってい"},              // F2; the pad's Back
};

// A direction's letter key and its arrow key (rows k and k + 4 of the game's table).
bool fSharesByDesign(int a, int b) {
    // 0 and 4 pair up, and so do 3 and 7; 4 and 8 do not, as the lower must be below 4.
    const int low = std::min(a, b);
    return low < 4 && std::max(a, b) == low + 4;
}

bool fShare(const SKeyBinding& a, const SKeyBinding& b) {
    for (const int32_t code : a.scanCodes) {
        if (std::find(b.scanCodes.begin(), b.scanCodes.end(), code) != b.scanCodes.end())
            return true;
    }
    // The no-button mark is taken out first, or two game keys both cleared on the pad would count
    // as sharing.
    return (a.padMask & b.padMask & ~kNoPadButton) != 0;
}

}  // namespace

const std::vector<int>& fPlayedGameKeys() {
    static const std::vector<int> keys = {fKey(K::UP), fKey(K::DOWN), fKey(K::KEY_Z),
                                          fKey(K::KEY_X)};
    return keys;
}

COptionsModel::COptionsModel(const SSettings& settings) : settings(settings), rows(fMakeRows()) {
    fStep(1);  // the first row that takes the focus
}

void COptionsModel::fStep(int direction) {
    const int count = static_cast<int>(rows.size());
    do {
        // Adding count keeps a step up from the top row from going negative: with 40 rows, (0 - 1
        // + 40) % 40 is 39. The loop ends because the list holds other rows than headings.
        focus = (focus + direction + count) % count;
    } while (rows[static_cast<size_t>(focus)].kind == EOptionRow::Heading);
}

void COptionsModel::fMoveUp() {
    if (!fIsCapturing()) fStep(-1);
}

void COptionsModel::fMoveDown() {
    if (!fIsCapturing()) fStep(1);
}

void COptionsModel::fLeft() {
    if (fIsCapturing()) return;
    if (rows[static_cast<size_t>(focus)].kind == EOptionRow::Key) {
        // Columns stop at the edge instead of wrapping: Pad goes to Key2, Key2 and Key1 both to
        // Key1.
        slot = slot == EBindSlot::Pad ? EBindSlot::Key2 : EBindSlot::Key1;
    } else {
        fChangeValue(-1);
    }
}

void COptionsModel::fRight() {
    if (fIsCapturing()) return;
    if (rows[static_cast<size_t>(focus)].kind == EOptionRow::Key) {
        slot = slot == EBindSlot::Key1 ? EBindSlot::Key2 : EBindSlot::Pad;
    } else {
        fChangeValue(1);
    }
}

void COptionsModel::fChangeValue(int direction) {
    switch (rows[static_cast<size_t>(focus)].kind) {
        case EOptionRow::Volume:
            settings.volume = std::clamp(settings.volume + direction * kVolumeStep, 0, 100);
            break;
        case EOptionRow::Mute:
            settings.mute = !settings.mute;
            break;
        case EOptionRow::Fullscreen:
            settings.fullscreen = !settings.fullscreen;
            break;
        case EOptionRow::Vsync:
            settings.vsync = !settings.vsync;
            break;
        case EOptionRow::PauseOnFocusLoss:
            settings.pauseOnFocusLoss = !settings.pauseOnFocusLoss;
            break;
        case EOptionRow::ColourAid:
            settings.colourAid = !settings.colourAid;
            break;
        case EOptionRow::Scale:
            // The + 3 keeps a step left from mode 0 positive: (0 + 3 - 1) % 3 is 2. A step right
            // from 2 gives 6 % 3, so 0.
            settings.scale =
                static_cast<EScaleMode>((static_cast<int>(settings.scale) + 3 + direction) % 3);
            break;
        case EOptionRow::Language:
            settings.language = settings.language == ELanguage::JA ? ELanguage::EN : ELanguage::JA;
            break;
        default:
            break;
    }
}

EOptionAction COptionsModel::fChoose() {
    if (fIsCapturing()) return EOptionAction::None;
    switch (rows[static_cast<size_t>(focus)].kind) {
        case EOptionRow::HowToPlay:
            return EOptionAction::HowToPlay;
        case EOptionRow::Back:
            return EOptionAction::Close;
        case EOptionRow::Key:
            captureFrames = kCaptureFrames;
            break;
        case EOptionRow::ResetKeys:
            settings.bindings = SSettings::fDefaultBindings();
            break;
        default:
            // Choosing a value row works like a push to the right, so Volume goes up by 10 and
            // stays at 100 once there.
            fChangeValue(1);
            break;
    }
    return EOptionAction::None;
}

// For Key rows only: the others hold gameKey -1, which is no index. A capture may rely on this,
// since it starts on a Key row and the focus cannot move while it runs.
SKeyBinding& COptionsModel::fFocusedBinding() {
    return settings.bindings[static_cast<size_t>(rows[static_cast<size_t>(focus)].gameKey)];
}

void COptionsModel::fClearSlot() {
    if (fIsCapturing() || rows[static_cast<size_t>(focus)].kind != EOptionRow::Key) return;
    SKeyBinding& binding = fFocusedBinding();
    if (slot == EBindSlot::Pad) {
        binding.padMask = kNoPadButton;
        return;
    }
    const size_t index = slot == EBindSlot::Key1 ? 0 : 1;
    // Erasing the first of two keys moves the second into its place, so clearing Key1 leaves the
    // former Key2 key there.
    if (index < binding.scanCodes.size())
        binding.scanCodes.erase(binding.scanCodes.begin() + static_cast<std::ptrdiff_t>(index));
}

void COptionsModel::fCaptureKey(int scanCode) {
    if (!fIsCapturing() || slot == EBindSlot::Pad) return;
    std::vector<int32_t>& codes = fFocusedBinding().scanCodes;
    const size_t index = slot == EBindSlot::Key1 ? 0 : 1;
    // A key already in the other column moves here rather than serving twice.
    std::erase(codes, scanCode);
    // With one key A bound, capturing B for Key1 replaces A, and for Key2 appends it. On an empty
    // list a capture for Key2 also lands at the front, so it shows under Key1.
    if (index < codes.size()) {
        codes[index] = scanCode;
    } else {
        codes.push_back(scanCode);
    }
    captureFrames = 0;
}

void COptionsModel::fCapturePad(int bit) {
    if (!fIsCapturingPad()) return;
    // Replaces the whole mask, so one button is left even if several bits were set before.
    fFocusedBinding().padMask = bit;
    captureFrames = 0;
}

void COptionsModel::fTick() {
    // Running down to 0 ends the capture and leaves the binding as it was.
    if (captureFrames > 0) --captureFrames;
}

std::vector<int> COptionsModel::fConflictsOf(int gameKey) const {
    std::vector<int> found;
    const SKeyBinding& mine = settings.bindings[static_cast<size_t>(gameKey)];
    for (int other = 0; other < KEY_COUNT; ++other) {
        if (other == gameKey || fSharesByDesign(gameKey, other)) continue;
        if (fShare(mine, settings.bindings[static_cast<size_t>(other)])) found.push_back(other);
    }
    return found;
}

std::vector<std::string> COptionsModel::fShellClashesOf(int gameKey) const {
    std::vector<std::string> found;
    const std::vector<int>& played = fPlayedGameKeys();
    // Only the played keys are held against the shell's keys; for the others the list comes back
    // empty.
    if (std::find(played.begin(), played.end(), gameKey) == played.end()) return found;
    const SKeyBinding& mine = settings.bindings[static_cast<size_t>(gameKey)];
    for (const SShellKeyUse& use : kShellKeys) {
        if (fShare(mine, SKeyBinding{use.scanCodes, use.padBits})) found.emplace_back(use.what);
    }
    return found;
}
