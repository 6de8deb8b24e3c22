// The frame in windows of other sizes, under each scale option: where it lands, the
// bars, and whether its pixels stay hard-edged.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RenderSupport.h"
#include "platform/PlatformShell.h"

namespace render {
namespace {

using WindowTest = PlatformTest;

constexpr int kLines = 40;  // 1 px white lines, 7 px apart, in the red quarter
constexpr int kLineX0 = 20;
constexpr int kLineStep = 7;

void drawPicture() {
    DrawBox(0, 0, 320, 240, kRed, 1);
    DrawBox(320, 0, 640, 240, kGreen, 1);
    DrawBox(0, 240, 320, 480, kBlue, 1);
    DrawBox(320, 240, 640, 480, kYellow, 1);
    for (int i = 0; i < kLines; ++i) {
        const int x = kLineX0 + kLineStep * i;
        DrawBox(x, 20, x + 1, 200, kWhite, 1);
    }
}

void setScale(EScaleMode mode) {
    SPlatformOptions options = PlatformGetOptions();
    options.scale = mode;
    PlatformSetOptions(options);
}

// Peaks (green, 0..255) of the white lines along one window row, and how many pixels
// of the row are neither red nor white.
struct Row {
    std::vector<int> peaks;
    int mixed = 0;
};

Row readRow(const std::vector<uint32_t>& px, int w, int y, int x0, int x1) {
    Row row;
    int peak = -1;
    for (int x = x0; x < x1; ++x) {
        const uint32_t p = px[static_cast<size_t>(y) * w + x];
        const int g = static_cast<int>((p >> 8) & 0xFF);
        if (p != kRed && p != kWhite) ++row.mixed;
        if (g > 0x20) {
            peak = std::max(peak, g);
        } else if (peak >= 0) {
            row.peaks.push_back(peak);
            peak = -1;
        }
    }
    if (peak >= 0) row.peaks.push_back(peak);
    return row;
}

// Writes the window as a PPM picture into $MORVANE_SCALE_SHOTS, to be looked at.
void keepShot(const std::vector<uint32_t>& px, int w, int h, const std::string& name) {
    const char* dir = std::getenv("MORVANE_SCALE_SHOTS");
    if (dir == nullptr) return;
    std::FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
    if (f == nullptr) return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (uint32_t p : px) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// Hard: no blended pixel; crisp: at most one blended pixel at each edge of a line;
// soft: more (a bilinear blur); down: smaller, filtered so that no line is lost.
enum class Edges { Hard, Crisp, Soft, Down };

TEST_F(WindowTest, EachScaleOptionPlacesAndFiltersThePicture) {
    drawPicture();
    const Shot before = shot();
    struct Case {
        EScaleMode mode;
        const char* name;
        int w, h;
        SDL_Rect picture;  // where the 640x480 picture lands
        Edges edges;
    };
    using enum EScaleMode;
    // clang-format off
    const Case cases[] = {
        {Integer, "integer", 640, 480, {0, 0, 640, 480}, Edges::Hard},
        {Integer, "integer", 900, 700, {130, 110, 640, 480}, Edges::Hard},
        {Integer, "integer", 1279, 959, {319, 239, 640, 480}, Edges::Hard},
        {Integer, "integer", 1280, 960, {0, 0, 1280, 960}, Edges::Hard},
        {Integer, "integer", 1400, 960, {60, 0, 1280, 960}, Edges::Hard},
        {Integer, "integer", 320, 240, {0, 0, 320, 240}, Edges::Down},
        {Sharp, "sharp", 900, 700, {0, 12, 900, 675}, Edges::Crisp},
        {Sharp, "sharp", 1279, 959, {0, 0, 1279, 959}, Edges::Crisp},
        {Sharp, "sharp", 1280, 960, {0, 0, 1280, 960}, Edges::Hard},
        {Sharp, "sharp", 1400, 960, {60, 0, 1280, 960}, Edges::Hard},
        {Smooth, "smooth", 900, 700, {0, 12, 900, 675}, Edges::Soft},
        {Smooth, "smooth", 1279, 959, {0, 0, 1279, 959}, Edges::Soft},
        {Smooth, "smooth", 1280, 960, {0, 0, 1280, 960}, Edges::Hard},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string label =
            std::string(c.name) + "_" + std::to_string(c.w) + "x" + std::to_string(c.h);
        SCOPED_TRACE(label);
        setScale(c.mode);
        fResizeWindow(c.w, c.h);
        ProcessMessage();
        ScreenFlip();
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(fReadWindow(px, w, h));
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        keepShot(px, w, h, label);
        auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
        const SDL_Rect& r = c.picture;
        const int q = r.w / 4;  // well inside each quarter, below the lines
        EXPECT_EQ(at(r.x + q, r.y + r.h * 9 / 20), kRed);
        EXPECT_EQ(at(r.x + 3 * q, r.y + r.h / 4), kGreen);
        EXPECT_EQ(at(r.x + q, r.y + 3 * r.h / 4), kBlue);
        EXPECT_EQ(at(r.x + 3 * q, r.y + 3 * r.h / 4), kYellow);
        if (r.x > 0) {
            EXPECT_EQ(at(r.x - 1, h / 2), kBlack);
            EXPECT_EQ(at(r.x + r.w, h / 2), kBlack);
            EXPECT_NE(at(r.x, r.y + r.h * 3 / 4), kBlack);
        }
        if (r.y > 0) {
            EXPECT_EQ(at(w / 2, r.y - 1), kBlack);
            EXPECT_EQ(at(w / 2, r.y + r.h), kBlack);
            EXPECT_NE(at(w / 2, r.y), kBlack);
        }
        // A row through the lines, from the picture's left edge to the red quarter's end.
        const Row row = readRow(px, w, r.y + r.h * 100 / 480, r.x + 1, r.x + r.w * 300 / 640);
        switch (c.edges) {
            case Edges::Hard:
                if (r.w >= 640) {
                    EXPECT_EQ(row.mixed, 0) << "whole pixels only";
                    EXPECT_EQ(row.peaks.size(), static_cast<size_t>(kLines));
                }
                break;
            case Edges::Crisp:
                EXPECT_EQ(row.peaks.size(), static_cast<size_t>(kLines));
                EXPECT_LE(row.mixed, 2 * kLines) << "at most one blended pixel per edge";
                break;
            case Edges::Soft:
                EXPECT_GT(row.mixed, 2 * kLines) << "filtered: edges blur over several pixels";
                break;
            case Edges::Down:
                EXPECT_EQ(row.peaks.size(), static_cast<size_t>(kLines)) << "no line dropped";
                EXPECT_GT(row.mixed, 0);
                break;
        }
        // The game's own picture does not change with the window.
        EXPECT_EQ(shot().px, before.px);
    }
    setScale(EScaleMode::Integer);
    fResizeWindow(640, 480);
    ProcessMessage();
}

}  // namespace
}  // namespace render
