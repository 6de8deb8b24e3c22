// A game's key stream as it is kept and shared: zstd-compressed. Read back from any valid
// zstd stream: one frame or several, with or without its size in the frame's header (the
// zstd tool writes none when it compresses from a pipe), skippable frames passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest key stream taken: over five hours of play. A stream claiming more is
// refused before anything is unpacked.
inline constexpr uint64_t kLargestKeyStream = 128ull * 1024 * 1024;

// The stream in packed, which must unpack to exactly the frames its metadata claims (112
// bytes each). Throws CError that starts with what ("'path' is not a compressed key
// stream", "... holds N frames, its metadata M", "... cannot be unpacked: why"); never
// unpacks past the claimed frames.
std::vector<unsigned char> fUnpackKeys(std::string_view packed, int64_t claimedFrames,
                                       const std::string& what);
