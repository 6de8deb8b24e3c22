// Helpers of the window toolkit's render tests on the real platform: the platform
// started once per process, a working folder with the game's data tree, PNG writing
// and reading, pixel access to the back buffer and the comparison with reference pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace rendertest {

// A picture as 0x00RRGGBB pixels, row by row.
struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t fAt(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr uint32_t fRgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// Writes an 8-bit RGB PNG (no alpha, as the game's images are).
void fWritePng(const std::filesystem::path& path, const SPicture& picture);
// The back buffer now (640 x 480).
SPicture fReadBackBuffer();
// A PNG read through the platform: loaded, drawn opaque at (0, 0) on a cleared back
// buffer and read back. Empty when it cannot be loaded.
SPicture fReadPngThroughPlatform(const std::filesystem::path& path, int width, int height);

// Compares a whole frame with the reference picture referenceDir/NAME.png, with a
// little room for anti-aliased text that differs by a few levels between font builds.
// The frame is left as NAME_actual.png beside the test program, and on a mismatch a
// difference picture NAME_diff.png (off pixels red). MORVANE_UPDATE_REFERENCES=1
// writes the reference instead and skips the test.
void fCompareWithReference(const std::filesystem::path& referenceDir, const std::string& name,
                           const SPicture& frame);

// A temporary working folder holding a copy of the game's data tree.
class CGameFolder : public ::CGameFolder {
public:
    CGameFolder() : ::CGameFolder(MORVANE_TEST_DAT_DIR) {}
};

// A finished game's replay files: the seed and frames of no key held.
void fWriteReplay(int32_t seed, int frames);

}  // namespace rendertest
