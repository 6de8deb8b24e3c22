// Whether the two replay files can be played: both there, regular files, readable, a
// seed file of exactly 4 bytes and a key file no longer than the longest game read. The title menu
// offers the replay only then, and the verifier names the damage.
#pragma once

#include <string>
#include <vector>

// The notice headline when a chosen replay cannot be played.
inline constexpr const char* kReplayNotPlayable = "リプレイを再生できません";

struct SReplayFilesCheck {
    bool usable = false;
    // The damage, naming the file: "dat/replay/replay.dat: 3 bytes, a seed is exactly 4".
    std::string problem;
    // The same as a notice's pattern (Japanese, through the language table) and places.
    std::string pattern;
    std::vector<std::string> args;
};

// Looks at folder + "dat/replay/replay_key.dat" and folder + "dat/replay/replay.dat"
// (folder "" is the working folder; else it ends with '/'). Reads nothing but the
// files' kind, size and permission to read, and waits on nothing (a FIFO is named).
SReplayFilesCheck fCheckReplayFiles(const std::string& folder = "");
