// The frame in windows of other sizes, under each scale option: where it lands, the
// bars, and whether its pixels stay hard-edged.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RenderSupport.h"
#include "platform/FrameScale.h"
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
        {Integer, "integer", 1279, 959, {0, 0, 1279, 959}, Edges::Hard},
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

// A frame with every kind of draw, some across the frame's edges; `step` moves the
// sprites, so that each frame differs from the last.
struct Scene {
    int keyed = -1;   // 48x40 on the key colour
    int opaque = -1;  // 96x64, no key colour
    int font = -1;
    void draw(int step) const {
        DrawBox(0, 0, 640, 480, 0x203040, 1);
        DrawGraph(-20 + step, -10, opaque, 0);  // opaque copy over the top left corner
        DrawGraph(610 - step, 450, keyed, 1);   // keyed copy over the bottom right one
        SetDrawBlendMode(1, 128);
        DrawGraph(600, 100 + step, keyed, 1);  // translucent, over the right edge
        SetDrawBlendMode(0, 0);
        SetDrawMode(1);
        DrawRotaGraph(630, 250, 2.0, 0.4 + step * 0.1, keyed, 1, 0);  // turned, over it
        SetDrawMode(0);
        DrawBox(620 - step, 320, 700, 340, kYellow, 1);  // a fill over it
        // Over the bottom left corner, beside which the window's left bar lies.
        DrawGraph(-30 + step, 450, opaque, 0);
        DrawBox(-10, 470 - step, 40, 500, kRed, 1);
        DrawStringToHandle(560, 380 + step, "MORVANE", kWhite, font);
    }
};

TEST_F(WindowTest, AFrameDrawnForAScaledWindowIsTheUnscaledOneAndStaysInsideThePicture) {
    Scene scene;
    scene.keyed = LoadGraph(writePng("scene_keyed.png", 48, 40, [](int x, int y) {
                                return (x - 24) * (x - 24) + (y - 20) * (y - 20) < 400
                                           ? 0x40C080 + static_cast<uint32_t>(x * 3)
                                           : kMagenta;
                            }).c_str());
    scene.opaque = LoadGraph(writePng("scene_opaque.png", 96, 64, [](int x, int y) {
                                 return static_cast<uint32_t>((x * 2) << 16 | (y * 3) << 8 | 0x40);
                             }).c_str());
    scene.font = CreateFontToHandle(nullptr, 24, 0, kFontTypeAntialiasing);
    ASSERT_GE(scene.keyed, 0);
    ASSERT_GE(scene.opaque, 0);
    // Each frame as drawn in a window that shows it unscaled.
    setScale(EScaleMode::Integer);
    fResizeWindow(640, 480);
    ProcessMessage();
    // The last frame draws over the one before without a clear.
    constexpr int kFrames = 4;
    auto drawFrame = [&scene](int step) {
        if (step == kFrames - 1) {
            DrawBox(100, 100, 200, 150, kGreen, 1);
            return;
        }
        ClsDrawScreen();
        scene.draw(step);
    };
    std::vector<Shot> unscaled;
    for (int step = 0; step < kFrames; ++step) {
        drawFrame(step);
        unscaled.push_back(shot());
        ScreenFlip();
    }
    // The same frames in a window twice the size and more, with bars left and right that
    // the frame's own corner of the window overlaps.
    fResizeWindow(1400, 960);
    ProcessMessage();
    ScreenFlip();
    for (int step = 0; step < kFrames; ++step) {
        SCOPED_TRACE("frame " + std::to_string(step));
        drawFrame(step);
        EXPECT_EQ(shot().px, unscaled[static_cast<size_t>(step)].px);
        ScreenFlip();
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(fReadWindow(px, w, h));
        ASSERT_EQ(w, 1400);
        ASSERT_EQ(h, 960);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= 60 && x < 1340;
                const uint32_t want =
                    inside ? unscaled[static_cast<size_t>(step)].at((x - 60) / 2, y / 2) : kBlack;
                wrong += px[static_cast<size_t>(y) * w + x] != want ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "window pixels other than the frame doubled between black bars";
        // Read twice: reading the window leaves the frame as it was.
        EXPECT_EQ(shot().px, unscaled[static_cast<size_t>(step)].px);
    }
    fResizeWindow(640, 480);
    ProcessMessage();
}

// Frames that change only in part, in windows scaled smoothly: each time the window is
// the frame as scaled afresh between black bars, though rows that did not change are
// not scaled again.
TEST_F(WindowTest, PartlyChangedFramesShowAsScaledAfresh) {
    const int picture =
        LoadGraph(writePng("partly.png", 640, 480, [](int x, int y) {
                      return static_cast<uint32_t>((x * 5) << 16 | (y * 3) << 8 | ((x ^ y) & 0xFF));
                  }).c_str());
    ASSERT_GE(picture, 0);
    // Frame 0 whole; then a box moving in the lower part, at the top, and nowhere.
    auto draw = [picture](int step) {
        ClsDrawScreen();
        DrawGraph(0, 0, picture, 0);
        if (step == 1) DrawBox(200, 400, 260, 440, kWhite, 1);
        if (step == 2) DrawBox(210, 405, 270, 445, kWhite, 1);
        if (step == 3) DrawBox(210, 5, 270, 45, kWhite, 1);
        if (step == 4) DrawBox(0, 0, 1, 1, kRed, 1);
    };
    struct Case {
        EScaleMode mode;
        int w, h, blowUp;  // the picture fills the height; blowUp as the window scales it
    };
    for (const Case& c :
         {Case{EScaleMode::Sharp, 1500, 1000, 3}, Case{EScaleMode::Smooth, 1500, 1000, 1}}) {
        SCOPED_TRACE(c.blowUp == 1 ? "smooth" : "sharp");
        setScale(c.mode);
        fResizeWindow(c.w, c.h);
        ProcessMessage();
        const int pw = static_cast<int>(std::lround(640.0 * c.h / 480));
        const int px0 = (c.w - pw) / 2;
        CFrameScaler scaler;
        scaler.fPlan(640, 480, pw, c.h, c.blowUp);
        for (int step = 0; step < 5; ++step) {
            SCOPED_TRACE("frame " + std::to_string(step));
            draw(step);
            const Shot frame = shot();
            ScreenFlip();
            std::vector<uint32_t> want(static_cast<size_t>(c.w) * c.h, kBlack);
            scaler.fScale(frame.px.data(), 640, want.data() + px0, c.w);
            std::vector<uint32_t> got;
            int w = 0, h = 0;
            ASSERT_TRUE(fReadWindow(got, w, h));
            ASSERT_EQ(w, c.w);
            for (uint32_t& p : want) p &= 0x00FFFFFF;
            EXPECT_EQ(got, want);
        }
    }
    setScale(EScaleMode::Integer);
    fResizeWindow(640, 480);
    ProcessMessage();
}

}  // namespace
}  // namespace render
