/*
 * Tells PNG, GIF, BMP and JPEG apart by their leading bytes, then reads width and height from
 * where that format keeps them. The byte loaders at the top check no bounds, so each reader tests
 * the length before it calls them. Sizes are passed on as declared, zero included.
 */
#include "util/ImageHeader.h"

#include <cstdint>
#include <cstring>

namespace {

uint32_t fBig16(const unsigned char* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t fBig32(const unsigned char* p) { return (fBig16(p) << 16) | fBig16(p + 2); }
uint32_t fLittle16(const unsigned char* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }
uint32_t fLittle32(const unsigned char* p) { return fLittle16(p) | (fLittle16(p + 2) << 16); }

std::optional<SImageSize> fPng(const unsigned char* b, size_t n) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return std::nullopt;
    return SImageSize{fBig32(b + 16), fBig32(b + 20)};
}

std::optional<SImageSize> fGif(const unsigned char* b, size_t n) {
    if (n < 10) return std::nullopt;
    return SImageSize{fLittle16(b + 6), fLittle16(b + 8)};
}

std::optional<SImageSize> fBmp(const unsigned char* b, size_t n) {
    if (n < 26) return std::nullopt;
    const uint32_t header = fLittle32(b + 14);
    // The 12-byte header stores unsigned 16-bit sizes, so no sign handling is needed here.
    if (header == 12) return SImageSize{fLittle16(b + 18), fLittle16(b + 20)};
    // Height is negative for top-down rows.
    const auto width = static_cast<int32_t>(fLittle32(b + 18));
    const auto height = static_cast<int32_t>(fLittle32(b + 22));
    // Widened before negating, since -2147483648 has no positive int32_t counterpart.
    return SImageSize{width < 0 ? -static_cast<long long>(width) : width,
                      height < 0 ? -static_cast<long long>(height) : height};
}

std::optional<SImageSize> fJpeg(const unsigned char* b, size_t n) {
    // Segments after SOI until a start-of-frame marker, which holds the size.
    size_t at = 2;
    while (at + 4 <= n) {
        if (b[at] != 0xFF) return std::nullopt;
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            // Moves one byte, not two, so the last 0xFF of a run still pairs with the marker code.
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;  // markers without a length
            continue;
        }
        const size_t length = fBig16(b + at + 2);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie inside the range but are not frame headers.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > n) return std::nullopt;
            // Marker, length and a precision byte take five bytes; height comes before width.
            return SImageSize{fBig16(b + at + 7), fBig16(b + at + 5)};
        }
        // The length counts its own two bytes but not the marker: at 2 with length 16, the next
        // marker is at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<SImageSize> fImageSizeFromHeader(const unsigned char* b, size_t n) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(b, kPng, 8) == 0) return fPng(b, n);
    if (n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return fGif(b, n);
    if (n >= 2 && b[0] == 'B' && b[1] == 'M') return fBmp(b, n);
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return fJpeg(b, n);
    return std::nullopt;
}
