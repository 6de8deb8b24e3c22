/*
 * Merges the player's bindings with fixed keys and turns the result into pushes, once a frame. The
 * edges stand in the order of EMenuKey, which indexes all the arrays. Directions also repeat while
 * held.
 */
#include "shell/options/MenuKeys.h"

namespace {

using K = ENUM_GAME_KEY;

SShellKey fMenuKey(K gameKey, std::initializer_list<int> scanCodes, int padBits) {
    SShellKey key = fShellKeyOf(gameKey, scanCodes);
    key.padMask |= padBits;
    return key;
}

}  // namespace

CMenuKeys::CMenuKeys()
    : edges{CShellKeyEdge(fMenuKey(K::UP, {0xC8}, 0x8)),
            CShellKeyEdge(fMenuKey(K::DOWN, {0xD0}, 0x1)),
            CShellKeyEdge(fMenuKey(K::LEFT, {0xCB}, 0x2)),
            CShellKeyEdge(fMenuKey(K::RIGHT, {0xCD}, 0x4)),
            CShellKeyEdge(fMenuKey(K::KEY_Z, {0x1C}, 0x10)),
            CShellKeyEdge(fMenuKey(K::KEY_X, {0x01}, 0x20)),
            CShellKeyEdge(SShellKey{{0xD3, 0x0E}, 0x40})} {}

void CMenuKeys::fUpdate() {
    for (size_t i = 0; i < edges.size(); ++i) {
        const bool edge = edges[i].fUpdate();
        const bool direction = i <= static_cast<size_t>(EMenuKey::Right);
        // Counted from a push: a key held since before the screen opened never repeats.
        heldFrames[i] = edges[i].fIsDown() && (edge || heldFrames[i] > 0) ? heldFrames[i] + 1 : 0;
        const int past = heldFrames[i] - kRepeatAfter;
        // A held direction counts 1 on its push and fires again at 20, 26 and 32. Without past >=
        // 0 it would fire at 14 too, as -6 % 6 is 0.
        pushed[i] = edge || (direction && past >= 0 && past % kRepeatEvery == 0);
    }
}
