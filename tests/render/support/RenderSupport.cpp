/*
 * Turns frames into PNG files and back, writes replay files and checks a frame against its
 * reference picture. Frames are held as one 0xRRGGBB value per pixel, row by row. Writing encodes
 * the PNG here with zlib, while reading goes through the platform, which draws the picture and
 * copies the screen back. Reading a picture therefore overwrites the back buffer, so a frame to be
 * compared must be captured first.
 */
#include "RenderSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include "platform/Platform.h"
#include "platform/sdl/SdlTestHooks.h"

namespace fs = std::filesystem;

namespace rendertest {

namespace {

// Most significant byte first, as PNG wants its numbers: 640 (0x280) goes out as 00 00 02 80.
void fPut32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

// The length counts the data alone, but the checksum covers the type and the data, so the two are
// joined before it is taken.
void fChunk(std::vector<unsigned char>& out, const char* type,
            const std::vector<unsigned char>& data) {
    fPut32(out, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    fPut32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

void fWritePng(const fs::path& path, const SPicture& picture) {
    std::vector<unsigned char> raw;
    // Each row is one filter byte and three bytes per pixel, so a 640 by 480 frame takes 480 *
    // 1921 = 922080 bytes.
    raw.reserve(static_cast<size_t>(picture.height) * (1 + 3 * picture.width));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.fAt(x, y);
            raw.push_back((p >> 16) & 0xFF);
            raw.push_back((p >> 8) & 0xFF);
            raw.push_back(p & 0xFF);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    // compress2 has replaced the worst-case size with the real one; the unused tail must not get
    // into the chunk.
    packed.resize(packedSize);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> header;
    fPut32(header, static_cast<uint32_t>(picture.width));
    fPut32(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    fChunk(out, "IHDR", header);
    fChunk(out, "IDAT", packed);
    fChunk(out, "IEND", {});
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

SPicture fReadBackBuffer() {
    SPicture picture{kScreenWidth, kScreenHeight, {}};
    // The leading :: picks the platform's function over this one. A failed read keeps the width
    // and height but leaves no pixels, so callers check the pixel count.
    if (!::fReadBackBuffer(picture.pixels)) picture.pixels.clear();
    return picture;
}

SPicture fReadPngThroughPlatform(const fs::path& path, int width, int height) {
    const int image = LoadGraph(path.string().c_str(), 0);
    if (image == -1) return {};
    int w = 0;
    int h = 0;
    GetGraphSize(image, &w, &h);
    ClsDrawScreen();
    DrawGraph(0, 0, image, 0);
    // Released before the size check, so that neither way out keeps the image.
    DeleteGraph(image, 0);
    if (w != width || h != height) return {};
    const SPicture screen = fReadBackBuffer();
    SPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.pixels.push_back(screen.fAt(x, y));
    }
    return picture;
}

void fWriteReplay(int32_t seed, int frames) {
    std::ofstream seedFile("dat/replay/replay.dat", std::ios::binary | std::ios::trunc);
    // Least significant byte first, unlike the PNG numbers: 20240607 (0x0134D8DF) is stored as DF
    // D8 34 01.
    for (int shift = 0; shift < 32; shift += 8) {
        seedFile.put(static_cast<char>((static_cast<uint32_t>(seed) >> shift) & 0xFF));
    }
    std::ofstream keys("dat/replay/replay_key.dat", std::ios::binary | std::ios::trunc);
    const std::vector<char> frame(112, 0);
    for (int i = 0; i < frames; ++i)
        keys.write(frame.data(), static_cast<std::streamsize>(frame.size()));
}

void fCompareWithReference(const fs::path& referenceDir, const std::string& name,
                           const SPicture& frame) {
    // Anti-aliased text may differ by a few levels between font builds.
    constexpr int kChannelTolerance = 8;
    // Of 307200 pixels, 61 may be off and 62 fail.
    constexpr double kMaxOffShare = 0.0002;  // about 60 pixels of a frame

    ASSERT_EQ(frame.pixels.size(), size_t{640 * 480});
    const fs::path reference = referenceDir / (name + ".png");
    const fs::path output(MORVANE_RENDER_OUTPUT_DIR);
    // Written before the reference is looked for, so the frame can be seen even when the reference
    // is missing.
    fWritePng(output / (name + "_actual.png"), frame);
    const char* update = std::getenv("MORVANE_UPDATE_REFERENCES");
    if (update != nullptr && std::string(update) == "1") {
        fWritePng(reference, frame);
        // Marks the test as skipped but returns from this function only; the calling test runs on.
        GTEST_SKIP() << "reference written: " << reference;
    }
    ASSERT_TRUE(fs::exists(reference))
        << reference << " is missing; run once with MORVANE_UPDATE_REFERENCES=1";
    const SPicture expected = fReadPngThroughPlatform(reference, 640, 480);
    ASSERT_EQ(expected.pixels.size(), frame.pixels.size()) << "unreadable " << reference;

    SPicture diff{640, 480, std::vector<uint32_t>(frame.pixels.size(), 0)};
    int off = 0;
    int worst = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        int d = 0;
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((frame.pixels[i] >> shift) & 0xFF);
            const int b = static_cast<int>((expected.pixels[i] >> shift) & 0xFF);
            // The worst channel decides, not the sum: differences of 3, 9 and 0 give 9, which
            // counts as off.
            d = std::max(d, std::abs(a - b));
        }
        worst = std::max(worst, d);
        if (d > kChannelTolerance) {
            ++off;
            diff.pixels[i] = 0xFF0000;
        }
    }
    const double share = static_cast<double>(off) / static_cast<double>(frame.pixels.size());
    if (share > kMaxOffShare) fWritePng(output / (name + "_diff.png"), diff);
    EXPECT_LE(share, kMaxOffShare) << off << " pixels off by more than " << kChannelTolerance
                                   << " (worst " << worst << "); see " << output;
}

}  // namespace rendertest
