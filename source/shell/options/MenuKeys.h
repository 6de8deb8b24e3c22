// The keys the shell's own screens (options, how to play) read, straight from the
// devices: the player's bindings of the game's keys, plus fixed ones (the arrows,
// Return, Escape, Delete and Backspace, and the pad's d-pad, A, B and X) so that a
// screen stays usable with the keyboard alone or the pad alone, whatever the bindings.
#pragma once

#include <array>

#include "shell/ShellKeys.h"

enum class EMenuKey { Up, Down, Left, Right, Choose, Back, Clear };
inline constexpr int kMenuKeyCount = 7;

class CMenuKeys {
public:
    // First repeat of a held direction after this many frames, then every kRepeatEvery.
    static constexpr int kRepeatAfter = 20;
    static constexpr int kRepeatEvery = 6;

    // From the bindings in force; keys held now are no pushes until released.
    CMenuKeys();

    // Reads every key once a frame.
    void fUpdate();
    // Pushed this frame, or (a direction) repeated while held.
    bool fPushed(EMenuKey key) const { return pushed[static_cast<size_t>(key)]; }

private:
    std::array<CShellKeyEdge, kMenuKeyCount> edges;
    std::array<int, kMenuKeyCount> heldFrames{};
    std::array<bool, kMenuKeyCount> pushed{};
};
