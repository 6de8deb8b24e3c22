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

// The longest game any reader takes: an hour of frames. A game is 4 x 1500 frames of play
// and the four result windows, each shown until Z (half a second at the least): about
// 6,200 frames when each window is confirmed within seconds, 35 times fewer than this.
inline constexpr long long kMaxGameFrames = 60LL * 60 * 60;
// The largest key file a replay reads: that many frames and a frame cut short.
inline constexpr size_t kKeyFileLimit = kMaxGameFrames * kKeyFrameBytes + kKeyFrameBytes - 1;
