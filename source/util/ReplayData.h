// The last finished game's two files, which a replay plays: the key stream, one frame of
// the 28 game keys' states (each a little-endian int32, 1 down, 0 up) after another, and
// the seed of the game's generator as one little-endian int32. Both have no header.
#pragma once

#include <cstddef>

inline constexpr const char* kReplayFolder = "dat/replay/";
inline constexpr const char* kReplayKeyFile = "dat/replay/replay_key.dat";
inline constexpr const char* kReplaySeedFile = "dat/replay/replay.dat";

inline constexpr size_t kKeyFrameBytes = 112;
inline constexpr size_t kSeedBytes = 4;
