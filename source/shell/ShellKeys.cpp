/*
 * Turns a game key's binding into scan codes and pad bits that are polled directly, and finds a
 * push by comparing each reading with the last.
 */
#include "shell/ShellKeys.h"

#include "platform/Platform.h"
#include "shell/Session.h"

namespace {

constexpr int kFirstPad = 1;  // the pad the game reads, without keyboard emulation

}  // namespace

bool SShellKey::fIsDown() const {
    for (const int code : scanCodes) {
        if (CheckHitKey(code) != 0) return true;
    }
    return padMask != 0 && (GetJoypadInputState(kFirstPad) & padMask) != 0;
}

SShellKey fShellKeyOf(ENUM_GAME_KEY key, std::initializer_list<int> extraScanCodes) {
    const SKeyBinding& binding = fSession().settings.bindings[static_cast<size_t>(key)];
    // A negative mask stands for no pad button; it becomes 0, which makes fIsDown skip the pad.
    SShellKey shellKey{binding.scanCodes, binding.padMask > 0 ? binding.padMask : 0};
    shellKey.scanCodes.insert(shellKey.scanCodes.end(), extraScanCodes);
    return shellKey;
}

bool CShellKeyEdge::fUpdate() {
    const bool now = key.fIsDown();
    const bool pushed = now && !down;
    down = now;
    return pushed;
}
