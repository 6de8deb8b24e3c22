// The pixel size an image file declares in its header, read without decoding it, so a
// huge picture is refused before it costs memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct SImageSize {
    long long width = 0;
    long long height = 0;
};

// From the first bytes of a PNG, JPEG, BMP or GIF file; nullopt when the bytes are none of
// these or end before the size (the decoder then gives its own reason).
std::optional<SImageSize> fImageSizeFromHeader(const unsigned char* bytes, size_t length);
// The same from a file's first 64 KiB (a JPEG's size may follow its metadata).
std::optional<SImageSize> fImageSizeOfFile(const std::string& path);
// The same from an open file, read from its current offset (the caller closes it);
// fileSize, when known, saves the read that would find the end.
std::optional<SImageSize> fImageSizeOfDescriptor(int fd, long long fileSize = -1);
