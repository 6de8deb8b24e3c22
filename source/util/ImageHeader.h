// The pixel size an image file declares in its header, read without decoding it, so a
// huge picture is refused before it costs memory.
#pragma once

#include <cstddef>
#include <optional>

struct SImageSize {
    long long width = 0;
    long long height = 0;
};

// From the first bytes of a PNG, JPEG, BMP or GIF file; nullopt when the bytes are none of
// these or end before the size (the decoder then gives its own reason).
std::optional<SImageSize> fImageSizeFromHeader(const unsigned char* bytes, size_t length);
