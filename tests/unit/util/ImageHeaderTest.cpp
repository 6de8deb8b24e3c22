// The size an image file declares, read from its first bytes without decoding.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "util/ImageHeader.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the 24 bytes up to the end of the height: signature, chunk length, chunk name, then width
// and height with the high byte first.
Bytes fPng(uint32_t w, uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<unsigned char>(v >> shift));
    }
    return b;
}

// Width sits at byte 18 and height at byte 22, low byte first. Going through uint32_t keeps a
// negative height's two's complement bytes, so -20 is stored as EC FF FF FF.
Bytes fBmp(int32_t w, int32_t h) {
    Bytes b(26, 0);
    b[0] = 'B';
    b[1] = 'M';
    b[14] = 40;
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = static_cast<unsigned char>(static_cast<uint32_t>(w) >> (8 * i));
        b[22 + i] = static_cast<unsigned char>(static_cast<uint32_t>(h) >> (8 * i));
    }
    return b;
}

// SOI, an APP0 segment of 16 bytes, a DHT-like segment, then the frame header.
Bytes fJpeg(uint16_t w, uint16_t h, unsigned char sof) {
    // A segment's length counts its own two bytes, so 16 is followed by 14 bytes of filler. A
    // reader must step over both segments by their lengths to reach the frame header, where height
    // comes before width.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
    b.resize(b.size() + 14, 'j');
    b.insert(b.end(), {0xFF, 0xC4, 0, 4, 1, 2});
    b.insert(b.end(), {0xFF, sof, 0, 17, 8, static_cast<unsigned char>(h >> 8),
                       static_cast<unsigned char>(h), static_cast<unsigned char>(w >> 8),
                       static_cast<unsigned char>(w), 3});
    return b;
}

TEST(ImageHeader, SizesOfEachFormat) {
    const struct {
        const char* name;
        Bytes bytes;
        // Wider than 32 signed bits, because a PNG width of 0xFFFFFFFF must come back as
        // 4294967295 and not as -1.
        std::optional<std::pair<long long, long long>> size;
    } cases[] = {
        {"png", fPng(10000, 7), {{10000, 7}}},
        {"png, huge", fPng(0xFFFFFFFFu, 1), {{0xFFFFFFFFll, 1}}},
        {"png cut before the height",
         [] {
             Bytes b = fPng(5, 6);
             // Leaves the full width but only two of the height's four bytes.
             b.resize(22);
             return b;
         }(),
         std::nullopt},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 0x10, 0x27, 0x20, 0x00}, {{10000, 32}}},
        {"bmp", fBmp(640, 480), {{640, 480}}},
        {"bmp top-down", fBmp(5000, -20), {{5000, 20}}},
        {"jpeg baseline after metadata", fJpeg(4097, 300, 0xC0), {{4097, 300}}},
        {"jpeg progressive", fJpeg(64, 9000, 0xC2), {{64, 9000}}},
        {"jpeg without a frame",
         [] {
             Bytes b = fJpeg(1, 1, 0xC0);
             // Keeps 24 of 36 bytes: the data ends just after the second segment's length, so
             // following that length leads past the end.
             b.resize(24);
             return b;
         }(),
         std::nullopt},
        {"wave renamed", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = fImageSizeFromHeader(c.bytes.data(), c.bytes.size());
        // Must stop the test on a mismatch, since c.size is dereferenced below whenever got holds
        // a value.
        ASSERT_EQ(got.has_value(), c.size.has_value());
        if (got) {
            EXPECT_EQ(got->width, c.size->first);
            EXPECT_EQ(got->height, c.size->second);
        }
    }
}

}  // namespace
