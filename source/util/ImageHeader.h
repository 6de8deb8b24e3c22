// The pixel size an image file declares in its header, read without decoding it, so a
// huge picture is refused before it costs memory.
#pragma once

#include <array>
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
// An open file's first bytes (up to a kilobyte, the whole file when shorter) and the size
// they give, read on where a header needs more; read from the file's current offset (the
// caller closes it). fileSize, when known, saves the read that would find the end.
struct SImageHead {
    std::array<unsigned char, 1024> bytes{};
    size_t length = 0;
    std::optional<SImageSize> size;
};
SImageHead fReadImageHead(int fd, long long fileSize = -1);
