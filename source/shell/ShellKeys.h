// Keys the shell reads for itself, straight from the keyboard and pad: never through
// the game's key manager, so nothing the shell reads can reach a recording or a latch.
#pragma once

#include <initializer_list>
#include <vector>

#include "util/CKeyManager.h"

// One shell key: any of its scan codes, or any of its pad bits.
struct SShellKey {
    std::vector<int> scanCodes;
    int padMask = 0;

    bool fIsDown() const;
};

// The player's binding of a game key (settings), plus extra scan codes.
SShellKey fShellKeyOf(ENUM_GAME_KEY key, std::initializer_list<int> extraScanCodes = {});

// The push edge of one shell key. A key already held when the edge is made (or first
// asked) is not a push: it must be released first.
class CShellKeyEdge {
public:
    explicit CShellKeyEdge(SShellKey key) : key(std::move(key)) {}

    // Reads the key now; true when it went down since the last call.
    bool fUpdate();
    bool fIsDown() const { return down; }

private:
    SShellKey key;
    bool down = true;
};
