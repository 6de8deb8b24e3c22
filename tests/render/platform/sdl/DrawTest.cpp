// Real pixels of the drawing operations on the software renderer.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>
#include <utility>

#include "RenderSupport.h"
#include "platform/PlatformShell.h"
#include "platform/Simd.h"

namespace render {
namespace {

using DrawTest = PlatformTest;

// 32x32: a red 16x16 square in the middle of key colour.
std::string keyedSquare() {
    return writePng("keyed.png", 32, 32, [](int x, int y) {
        return x >= 8 && x < 24 && y >= 8 && y < 24 ? kRed : kMagenta;
    });
}

uint32_t gradient(int x, int y) {
    return (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 8) << 8) | 0x80;
}

uint32_t quadrant(int x, int y) {
    if (y < 32) return x < 32 ? kRed : kGreen;
    return x < 32 ? kBlue : kYellow;
}

int load(const std::string& path) {
    const int handle = LoadGraph(path.c_str());
    EXPECT_NE(handle, -1) << path;
    return handle;
}

void fillScreen(uint32_t color) { DrawBox(0, 0, 640, 480, color, 1); }

TEST_F(DrawTest, ColourKeyOnAndOff) {
    const int image = load(keyedSquare());
    fillScreen(kBlue);
    DrawGraph(10, 10, image, 1);
    DrawGraph(100, 10, image, 0);
    const Shot s = shot();
    auto isRed = [](uint32_t c) { return c == kRed; };
    // Keyed: only the square covers the background.
    EXPECT_EQ(s.count(10, 10, 42, 42, isRed), 256);
    EXPECT_EQ(s.count(10, 10, 42, 42, [](uint32_t c) { return c == kBlue; }), 1024 - 256);
    // Unkeyed: the key colour is drawn like any other.
    EXPECT_EQ(s.count(100, 10, 132, 42, isRed), 256);
    EXPECT_EQ(s.count(100, 10, 132, 42, [](uint32_t c) { return c == kMagenta; }), 1024 - 256);
    EXPECT_EQ(s.at(9, 9), kBlue);
    EXPECT_EQ(s.at(42, 42), kBlue);
}

TEST_F(DrawTest, ImageWithoutKeyColourDrawsTheSameEitherWay) {
    const int image = load(writePng("opaque.png", 64, 32, gradient));
    fillScreen(kBlue);
    DrawGraph(0, 0, image, 0);
    DrawGraph(100, 0, image, 1);
    const Shot s = shot();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(s.at(x, y), gradient(x, y)) << x << "," << y;
            ASSERT_EQ(s.at(100 + x, y), gradient(x, y)) << x << "," << y;
        }
    }
}

TEST_F(DrawTest, AlphaBlendingAtAParameterOf128) {
    const int image = load(writePng("white.png", 20, 20, [](int, int) { return kWhite; }));
    const int keyed = load(keyedSquare());
    fillScreen(kBlue);
    SetDrawBlendMode(1, 128);
    DrawBox(0, 0, 20, 20, kRed, 1);
    DrawGraph(40, 0, image, 0);
    DrawGraph(80, 0, keyed, 1);
    SetDrawBlendMode(1, 0);  // fully transparent: nothing
    DrawBox(120, 0, 140, 20, kRed, 1);
    SetDrawBlendMode(0, 0);
    const Shot s = shot();
    struct Case {
        int x, y;
        int r, g, b;
    };
    const Case cases[] = {
        {10, 10, 128, 0, 127},    // red box over blue
        {50, 10, 128, 128, 255},  // white picture over blue
        {96, 16, 128, 0, 127},    // the keyed square's red
        {81, 1, 0, 0, 255},       // its key colour stays out, translucent or not
        {130, 10, 0, 0, 255},     // alpha 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const uint32_t p = s.at(c.x, c.y);
        EXPECT_NEAR(red(p), c.r, 1);
        EXPECT_NEAR(green(p), c.g, 1);
        EXPECT_NEAR(blue(p), c.b, 1);
    }
}

TEST_F(DrawTest, StretchFillsTheRectangleExclusiveOfItsFarEdges) {
    const int image = load(writePng("quads.png", 64, 64, quadrant));
    DrawExtendGraph(10, 20, 110, 70, image, 0);
    const Shot s = shot();
    struct Case {
        int x0, y0, x1, y1;
        uint32_t color;
    };
    const Case cases[] = {
        {10, 20, 60, 45, kRed},     {60, 20, 110, 45, kGreen},  {10, 45, 60, 70, kBlue},
        {60, 45, 110, 70, kYellow}, {110, 20, 111, 70, kBlack}, {10, 70, 110, 71, kBlack},
        {9, 20, 10, 70, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
        EXPECT_EQ(s.count(c.x0, c.y0, c.x1, c.y1, [&](uint32_t p) { return p == c.color; }),
                  (c.x1 - c.x0) * (c.y1 - c.y0));
    }
}

// The smallest rectangle holding every pixel that is not black.
SDL_Rect inkBox(const Shot& s, int x0, int y0, int x1, int y1) {
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (s.at(x, y) == kBlack) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

TEST_F(DrawTest, RotationAndScaleAreAboutTheCentre) {
    // Left half red, right half green.
    const int image =
        load(writePng("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kGreen; }));
    // The software renderer's own rotation and SDL's must agree.
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own rotation" : "SDL's rotation");
        fSetOwnRotation(own);
        ClsDrawScreen();
        SetDrawMode(0);
        DrawRotaGraph(200, 200, 1.0, std::numbers::pi / 2, image, 0, 0);
        DrawRotaGraph(400, 200, 2.0, 0.0, image, 0, 0);
        DrawRotaGraph(200, 350, 1.0, std::numbers::pi / 2, image, 0, 1);  // mirrored
        SetDrawMode(1);
        SetDrawBlendMode(1, 128);
        DrawRotaGraph(400, 350, 1.5, 0.3, image, 0, 0);
        SetDrawBlendMode(0, 0);
        const Shot s = shot();

        // A quarter turn clockwise puts the left half on top, centred on (200, 200).
        const SDL_Rect turned = inkBox(s, 150, 150, 250, 250);
        EXPECT_NEAR(turned.x, 190, 1);
        EXPECT_NEAR(turned.y, 180, 1);
        EXPECT_NEAR(turned.w, 20, 1);
        EXPECT_NEAR(turned.h, 40, 1);
        EXPECT_EQ(s.at(200, 185), kRed);
        EXPECT_EQ(s.at(200, 215), kGreen);

        const SDL_Rect scaled = inkBox(s, 300, 150, 500, 250);
        EXPECT_EQ(scaled.x, 360);
        EXPECT_EQ(scaled.y, 180);
        EXPECT_EQ(scaled.w, 80);
        EXPECT_EQ(scaled.h, 40);
        EXPECT_EQ(s.at(399, 200), kRed);
        EXPECT_EQ(s.at(400, 200), kGreen);

        // Mirrored first, then turned: the right half ends on top.
        EXPECT_EQ(s.at(200, 335), kGreen);
        EXPECT_EQ(s.at(200, 365), kRed);
        // Translucent and turned: half strength, centred.
        EXPECT_NEAR(red(s.at(390, 350)), 128, 2);
        EXPECT_NEAR(green(s.at(410, 350)), 128, 2);
        const SDL_Rect faded = inkBox(s, 300, 290, 500, 410);
        EXPECT_NEAR(faded.x + faded.w / 2.0, 400, 1.5);
        EXPECT_NEAR(faded.y + faded.h / 2.0, 350, 1.5);
        // (SDL's smooth rotation leaves out the outermost texels: a pixel narrower.)
        EXPECT_NEAR(faded.w, 40 * 1.5 * std::cos(0.3) + 20 * 1.5 * std::sin(0.3), 3);
    }
    fSetOwnRotation(true);
}

TEST_F(DrawTest, DerivedImagesShowTheirRectangle) {
    const int source = load(writePng("quads.png", 64, 64, quadrant));
    struct Case {
        int from;  // 0: the source, else the index of an earlier case's handle
        int x, y, w, h;
        int srcX, srcY;  // where the rectangle lies in the source picture
    };
    const Case cases[] = {
        {0, 32, 0, 32, 32, 32, 0},    // the green quarter
        {0, 0, 32, 32, 32, 0, 32},    // the blue quarter
        {0, 16, 16, 32, 32, 16, 16},  // across all four
        {3, 8, 4, 16, 20, 24, 20},    // a part of the third: offsets add up
    };
    std::vector<int> handles;
    int left = 0;
    for (const Case& c : cases) {
        const int from = c.from == 0 ? source : handles[static_cast<size_t>(c.from - 1)];
        const int handle = DerivationGraph(c.x, c.y, c.w, c.h, from);
        ASSERT_NE(handle, -1);
        handles.push_back(handle);
        int w = 0, h = 0;
        GetGraphSize(handle, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        DrawGraph(left, 0, handle, 0);
        left += 50;
    }
    const Shot s = shot();
    left = 0;
    for (const Case& c : cases) {
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(s.at(left + x, y), quadrant(c.srcX + x, c.srcY + y))
                    << left << " " << x << "," << y;
        EXPECT_EQ(s.at(left + c.w, 0), kBlack) << "nothing drawn past the rectangle";
        left += 50;
    }
    EXPECT_EQ(DerivationGraph(40, 40, 32, 32, source), -1) << "outside the source";
    // Deleting the source leaves its derived images working.
    DeleteGraph(source);
    EXPECT_EQ(DrawGraph(0, 100, handles[0], 0), 0);
    EXPECT_EQ(shot().at(0, 100), kGreen);
}

TEST_F(DrawTest, ScreenCopyIsKeyedWhenDrawn) {
    const int square = load(keyedSquare());
    DrawGraph(0, 0, square, 0);  // key colour on the screen
    const int copy = MakeGraph(32, 32);
    const int part = DerivationGraph(8, 0, 16, 16, copy);
    ASSERT_EQ(GetDrawScreenGraph(0, 0, 32, 32, copy, 1), 0);
    ClsDrawScreen();
    fillScreen(kBlue);
    DrawGraph(200, 200, copy, 1);
    DrawGraph(300, 200, copy, 0);
    DrawGraph(400, 200, part, 1);
    Shot s = shot();
    EXPECT_EQ(s.at(200, 200), kBlue);
    EXPECT_EQ(s.at(208, 208), kRed);
    EXPECT_EQ(s.at(300, 200), kMagenta);
    EXPECT_EQ(s.at(308, 208), kRed);
    EXPECT_EQ(s.at(400, 0 + 200), kBlue);
    EXPECT_EQ(s.at(400, 8 + 200), kRed);

    // A second copy without the key colour replaces the picture, and the key with it.
    ClsDrawScreen();
    DrawBox(0, 0, 32, 32, kGreen, 1);
    ASSERT_EQ(GetDrawScreenGraph(0, 0, 32, 32, copy, 1), 0);
    fillScreen(kBlue);
    DrawGraph(200, 200, copy, 1);
    s = shot();
    EXPECT_EQ(s.count(200, 200, 232, 232, [](uint32_t c) { return c == kGreen; }), 1024);
    // Only made images take copies.
    EXPECT_EQ(GetDrawScreenGraph(0, 0, 32, 32, square, 1), -1);
}

TEST_F(DrawTest, BoxesFilledAndOutlined) {
    struct Case {
        int x1, y1, x2, y2, fill;
    };
    const Case cases[] = {
        {10, 10, 20, 15, 1}, {30, 10, 50, 30, 0}, {60, 10, 61, 11, 0}, {70, 10, 80, 12, 0}};
    for (const Case& c : cases) DrawBox(c.x1, c.y1, c.x2, c.y2, kWhite, c.fill);
    const Shot s = shot();
    for (const Case& c : cases) {
        for (int y = c.y1 - 1; y <= c.y2; ++y) {
            for (int x = c.x1 - 1; x <= c.x2; ++x) {
                const bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                const bool border = x == c.x1 || x == c.x2 - 1 || y == c.y1 || y == c.y2 - 1;
                const bool lit = inside && (c.fill != 0 || border);
                ASSERT_EQ(s.at(x, y), lit ? kWhite : kBlack) << x << "," << y;
            }
        }
    }
}

TEST_F(DrawTest, TranslucentOutlineBlendsOnceAtTheCorners) {
    SetDrawBlendMode(1, 128);
    DrawBox(10, 10, 30, 30, kWhite, 0);
    SetDrawBlendMode(0, 0);
    const Shot s = shot();
    const uint32_t edge = s.at(20, 10);
    EXPECT_NEAR(red(edge), 128, 1);
    for (auto [x, y] : {std::pair{10, 10}, {29, 10}, {10, 29}, {29, 29}, {10, 20}, {29, 20}}) {
        EXPECT_EQ(s.at(x, y), edge) << x << "," << y;
    }
    EXPECT_EQ(s.at(20, 20), kBlack);
}

TEST_F(DrawTest, NearestOrBilinearPerDraw) {
    const int checker = load(writePng(
        "checker.png", 2, 2, [](int x, int y) { return (x + y) % 2 == 0 ? kBlack : kWhite; }));
    SetDrawMode(0);
    DrawExtendGraph(0, 0, 100, 100, checker, 0);
    SetDrawMode(1);
    DrawExtendGraph(200, 0, 300, 100, checker, 0);
    SetDrawMode(0);
    DrawExtendGraph(400, 0, 500, 100, checker, 0);
    const Shot s = shot();
    auto grey = [](uint32_t c) { return c != kBlack && c != kWhite; };
    EXPECT_EQ(s.count(0, 0, 100, 100, grey), 0);
    EXPECT_GT(s.count(200, 0, 300, 100, grey), 2000);
    EXPECT_EQ(s.count(400, 0, 500, 100, grey), 0);
    EXPECT_EQ(s.at(10, 10), kBlack);
    EXPECT_EQ(s.at(60, 10), kWhite);
}

TEST_F(DrawTest, KeyedImageRotatedBilinearHasNoKeyColourFringe) {
    const int disc = load(writePng("disc.png", 64, 64, [](int x, int y) {
        const double dx = x - 31.5, dy = y - 31.5;
        return dx * dx + dy * dy < 24.0 * 24.0 ? kRed : kMagenta;
    }));
    SetDrawMode(1);
    DrawRotaGraph(160, 240, 1.7, 0.5236, disc, 1, 0);
    DrawRotaGraph(480, 240, 1.7, 0.5236, disc, 0, 0);
    const Shot s = shot();
    // The disc is red on black: any blue at all is key colour bleeding in.
    EXPECT_GT(s.count(60, 140, 260, 340, [](uint32_t c) { return red(c) > 200; }), 4000);
    EXPECT_EQ(s.count(60, 140, 260, 340, [](uint32_t c) { return blue(c) > 0; }), 0);
    // Without the key the same draw shows the key colour, so the check above can fail.
    EXPECT_GT(s.count(380, 140, 580, 340, [](uint32_t c) { return blue(c) > 200; }), 1000);
}

// A picture with its own alpha channel (writePng drops alpha), f giving ARGB.
std::string writeArgbPng(const std::string& name, int w, int h,
                         const std::function<uint32_t(int, int)>& f) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] = f(x, y);
    }
    const std::string path = (scratch() / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
}

// A ramp across, clear in one corner.
std::string writeAlphaPng(const std::string& name) {
    return writeArgbPng(name, 48, 40, [](int x, int y) {
        const uint32_t alpha = x + y < 12 ? 0 : std::min(255, x * 6 + y);
        return (alpha << 24) | gradient(x, y);
    });
}

// Rotated and translucent draws over a busy background, at several angles, scales,
// opacities and both filters.
void drawTurnedAndFaded(int keyed, int gradientImage) {
    for (int y = 0; y < 480; y += 16) DrawBox(0, y, 640, y + 8, gradient(y % 64, y % 32), 1);
    int n = 0;
    for (int filter = 0; filter <= 1; ++filter) {
        SetDrawMode(filter);
        for (const int opacity : {255, 200, 77}) {
            for (const double angle : {0.3, 1.9, -2.7}) {
                SetDrawBlendMode(1, opacity);
                const int x = 40 + (n % 8) * 75;
                const int y = 40 + (n / 8) * 110;
                DrawRotaGraph(x, y, 1.0 + 0.4 * (n % 3), angle, n % 2 == 0 ? keyed : gradientImage,
                              1, n % 4 == 0);
                DrawGraph(x + 10, y + 30, keyed, 1);
                ++n;
            }
        }
    }
    // Partly off the screen.
    DrawRotaGraph(2, 478, 2.0, 0.7, keyed, 1, 0);
    DrawGraph(630, -10, gradientImage, 1);
    SetDrawBlendMode(0, 0);
    DrawGraph(-20, 300, gradientImage, 0);
    DrawGraph(300, 450, gradientImage, 1);
    SetDrawBlendMode(0, 0);
    SetDrawMode(0);
}

// Drawn straight into the window, the platform blends these itself; that must give
// the very pixels SDL's own blend gives through the back buffer.
TEST_F(DrawTest, OwnBlendInTheWindowMatchesTheBackBufferPath) {
    const int keyed = load(keyedSquare());
    const int alpha = load(writeAlphaPng("alpha.png"));
    const int graded = load(writePng("graded.png", 64, 64, [](int x, int y) {
        return (static_cast<uint32_t>((x * 3 + y) & 0xFF) << 24) | gradient(x, y);
    }));
    const int smooth = CreateFontToHandle(nullptr, 24, 0, kFontTypeAntialiasing);
    const int edged = CreateFontToHandle(nullptr, 20, 0, kFontTypeAntialiasingEdge);
    const int sharp = CreateFontToHandle(nullptr, 16, 0, 0);  // not smoothed
    ASSERT_NE(smooth, -1);
    ASSERT_NE(edged, -1);
    ASSERT_NE(sharp, -1);
    auto frame = [&](bool direct, bool ownBlend) {
        fSetDirectDraw(direct);
        fSetOwnBlend(ownBlend);
        ScreenFlip();  // drawing goes where the switches say from the next frame
        ClsDrawScreen();
        drawTurnedAndFaded(keyed, graded);
        // A picture with alpha, unscaled at full opacity, whole and cut by the edges.
        for (auto [x, y] : {std::pair{300, 200}, {-9, 100}, {620, 470}}) DrawGraph(x, y, alpha, 1);
        // An opaque picture under several opacities.
        int left = -30;
        for (const int opacity : {1, 64, 128, 200, 254}) {
            SetDrawBlendMode(1, opacity);
            DrawGraph(left, 420, graded, 0);
            left += 150;
        }
        SetDrawBlendMode(0, 0);
        // Text of each kind of font over the busy background, whole and cut by the edges,
        // and under an opacity.
        struct Line {
            int x, y, font, opacity;
        };
        for (const Line& l : {Line{20, 150, smooth, 255},
                              {-7, 250, edged, 255},
                              {560, 468, smooth, 255},
                              {200, -6, edged, 255},
                              {400, 300, sharp, 255},
                              {400, 340, edged, 150}}) {
            SetDrawBlendMode(l.opacity == 255 ? 0 : 1, l.opacity);
            DrawStringToHandle(l.x, l.y, "SCORE 0123456789", 0xFFE070, l.font, 0x2040C0);
        }
        SetDrawBlendMode(0, 0);
        return shot();
    };
    const Shot reference = frame(false, false);
    const Shot sdl = frame(true, false);
    // The own blends on every vector level the processor runs.
    std::vector<Shot> own;
    for (const ESimd level : {ESimd::Sse2, fSimdBest()}) {
        fSimdUse(level);
        own.push_back(frame(true, true));
    }
    fSimdUse(fSimdBest());
    fSetDirectDraw(true);
    fSetOwnBlend(true);
    EXPECT_NE(reference.at(40, 40), kBlack);
    EXPECT_EQ(own.front().px, reference.px) << "SSE2";
    EXPECT_EQ(own.back().px, reference.px) << "the widest level";
    EXPECT_EQ(sdl.px, reference.px);
}

// Smooth rotated draws blended into the window run by run must give the pixels of the
// row-by-row path: keyed, opaque and alpha pictures, turned, scaled and mirrored, faded,
// and cut by each edge of the window.
TEST_F(DrawTest, RotationByRunsMatchesTheRowBufferPath) {
    const int keyed = load(keyedSquare());
    const int opaque = load(writePng("ramp.png", 40, 24, gradient));
    const int alpha = load(writeAlphaPng("alpha.png"));
    // A 1x1 and a one-texel-wide picture: no texel has all four neighbours inside.
    const int dot = load(writePng("dot.png", 1, 1, [](int, int) { return kYellow; }));
    const int line = load(writePng("line.png", 1, 30, gradient));
    // Keyed, with ink on three of its edges.
    const int rim = load(writePng(
        "rim.png", 24, 20, [](int x, int y) { return x >= 10 ? gradient(x, y) : kMagenta; }));
    // Flat blocks, clear, half and fully opaque, each its own colour: pixels under four
    // equal texels next to pixels mixing blocks, and clear patches inside a run.
    const int blocks = load(writeArgbPng("blocks.png", 15, 12, [](int x, int y) {
        const int block = x / 3 + y / 3 * 5;
        const uint32_t alpha = std::array<uint32_t, 3>{0, 96, 255}[block % 3];
        return (alpha << 24) | gradient(block * 3, block);
    }));
    struct Case {
        int image;
        int x, y;
        double scale, angle;
        int opacity;
        int mirror;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {keyed, 60, 60, 1.0, 0.3, 255, 0},
        {keyed, 160, 60, 2.0, 1.9, 200, 1},
        {keyed, 260, 60, 0.37, -2.7, 77, 0},
        {keyed, 360, 60, 3.3, pi / 4, 1, 0},
        {opaque, 460, 60, 1.0, pi / 2, 255, 0},
        {opaque, 560, 60, 1.6, 0.001, 128, 1},
        {opaque, 60, 200, 2.5, -pi / 3, 255, 1},
        {alpha, 160, 200, 1.0, pi, 255, 0},
        {alpha, 260, 200, 2.2, 2.4, 160, 0},
        {alpha, 380, 200, 0.8, -0.9, 255, 1},
        {dot, 470, 200, 7.0, 0.5, 255, 0},
        {line, 540, 200, 2.0, 1.1, 190, 0},
        {rim, 600, 200, 1.8, -0.6, 255, 0},
        {rim, 60, 420, 1.3, 2.9, 90, 1},
        // Cut by the window's edges and corners.
        {keyed, 3, 300, 3.0, 0.7, 255, 0},
        {opaque, 636, 330, 2.0, -1.2, 220, 0},
        {alpha, 320, 2, 2.5, 0.4, 255, 0},
        {keyed, 320, 478, 2.8, 2.0, 100, 1},
        {opaque, 0, 0, 3.0, 0.2, 255, 0},
        {alpha, 639, 479, 3.0, -2.2, 255, 0},
        {opaque, 200, 300, 40.0, 0.25, 255, 0},  // larger than the window
        {blocks, 470, 330, 3.0, 0.45, 255, 0},
        {blocks, 560, 420, 2.2, -1.3, 170, 1},
    };
    auto frame = [&](bool runs) {
        fSetRotationSpans(runs);
        ClsDrawScreen();
        for (int y = 0; y < 480; y += 8) DrawBox(0, y, 640, y + 5, gradient(y % 64, y % 32), 1);
        SetDrawMode(1);
        for (const Case& c : cases) {
            SetDrawBlendMode(1, c.opacity);
            DrawRotaGraph(c.x, c.y, c.scale, c.angle, c.image, 1, c.mirror);
        }
        SetDrawBlendMode(0, 0);
        SetDrawMode(0);
        return shot();
    };
    const int before = fRotationSpanDraws();
    const Shot runs = frame(true);
    EXPECT_EQ(fRotationSpanDraws() - before, static_cast<int>(std::size(cases)))
        << "every draw went by runs";
    const Shot rows = frame(false);
    fSetRotationSpans(true);
    EXPECT_EQ(fRotationSpanDraws() - before, static_cast<int>(std::size(cases)));
    int differing = 0;
    for (size_t i = 0; i < rows.px.size(); ++i) {
        if (runs.px[i] != rows.px[i] && differing++ < 5) {
            ADD_FAILURE() << "pixel " << i % 640 << "," << i / 640 << ": by runs " << std::hex
                          << runs.px[i] << ", by rows " << rows.px[i];
        }
    }
    EXPECT_EQ(differing, 0);
}

// The clear waits for the next draw and is skipped only under an opaque picture that
// covers the whole screen; after any other first draw the rest of the screen is black.
TEST_F(DrawTest, ClearLeavesNothingOfTheLastFrame) {
    const int full =
        load(writePng("full.png", 640, 480, [](int x, int y) { return gradient(x % 64, y % 32); }));
    const int half = load(writePng("half.png", 320, 480, [](int, int) { return kGreen; }));
    struct Case {
        const char* name;
        void (*draw)(int full, int half);
        int x, y;      // a point to look at
        bool picture;  // it shows the picture (else black)
    };
    const Case cases[] = {
        {"nothing drawn", [](int, int) {}, 600, 400, false},
        {"half the screen", [](int, int h) { DrawGraph(0, 0, h, 0); }, 600, 400, false},
        {"whole screen", [](int f, int) { DrawGraph(0, 0, f, 0); }, 600, 400, true},
        {"whole screen, shifted", [](int f, int) { DrawGraph(1, 0, f, 0); }, 0, 10, false},
        {"a box", [](int, int) { DrawBox(0, 0, 10, 10, kRed, 1); }, 600, 400, false},
        {"a rotated picture", [](int, int h) { DrawRotaGraph(100, 100, 0.5, 0.3, h, 1, 0); }, 600,
         400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillScreen(kWhite);
        ScreenFlip();
        ClsDrawScreen();
        c.draw(full, half);
        const Shot s = shot();
        if (c.picture) {
            EXPECT_EQ(s.at(c.x, c.y), gradient(c.x % 64, c.y % 32));
        } else {
            EXPECT_EQ(s.at(c.x, c.y), kBlack);
        }
    }
    // A translucent whole-screen picture blends over black, not over the last frame.
    fillScreen(kWhite);
    ScreenFlip();
    ClsDrawScreen();
    SetDrawBlendMode(1, 128);
    DrawGraph(0, 0, half, 0);
    SetDrawBlendMode(0, 0);
    const Shot s = shot();
    EXPECT_EQ(s.at(10, 10) & 0xFF0000, 0u);
    EXPECT_LT((s.at(10, 10) >> 8) & 0xFF, 0xC0u);
}

TEST_F(DrawTest, LoadFailuresAndUnknownHandles) {
    const std::string junk = (scratch() / "junk.png").string();
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_EQ(LoadGraph((scratch() / "missing.png").string().c_str()), -1);
    EXPECT_EQ(LoadGraph(junk.c_str()), -1);
    EXPECT_EQ(LoadMask(junk.c_str()), -1);
    const int mask = LoadMask(keyedSquare().c_str());
    EXPECT_GT(mask, 0);
    EXPECT_EQ(DrawGraph(0, 0, 12345, 1), -1);
    EXPECT_EQ(GetGraphSize(12345, nullptr, nullptr), -1);
    EXPECT_EQ(DeleteGraph(mask), 0);
    EXPECT_EQ(DeleteGraph(mask), -1);
}

// Decoded ahead on the worker or at the load, a picture loads the same: its pixels, the
// -1 and reason of a file that does not decode, and once taken, the file as it is now.
TEST_F(DrawTest, PicturesDecodedAheadLoadAsDecodedAtTheLoad) {
    const std::string junk = (scratch() / "ahead-junk.png").string();
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a picture either", f);
    std::fclose(f);
    const std::string missing = (scratch() / "ahead-missing.png").string();
    std::string reasons[2];
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded at the load");
        const std::string good =
            writePng("ahead.png", 48, 24, [](int x, int) { return x < 24 ? kRed : kBlue; });
        if (ahead) PlatformPrefetchImages({good, junk, missing, keyedSquare()});
        const int image = LoadGraph(good.c_str());
        ASSERT_GT(image, 0);
        int w = 0, h = 0;
        GetGraphSize(image, &w, &h);
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 24);
        ClsDrawScreen();
        DrawGraph(0, 0, image, 0);
        const Shot s = shot();
        EXPECT_EQ(s.at(2, 2), kRed);
        EXPECT_EQ(s.at(40, 20), kBlue);
        PlatformLastError();
        EXPECT_EQ(LoadGraph(junk.c_str()), -1);
        reasons[ahead ? 1 : 0] = PlatformLastError();
        EXPECT_FALSE(reasons[ahead ? 1 : 0].empty());
        EXPECT_EQ(LoadGraph(missing.c_str()), -1);
        const int mask = LoadMask(keyedSquare().c_str());
        EXPECT_GT(mask, 0);
        // Taken once: a second load reads the file as it is by then.
        writePng("ahead.png", 48, 24, [](int, int) { return kGreen; });
        const int again = LoadGraph(good.c_str());
        ASSERT_GT(again, 0);
        ClsDrawScreen();
        DrawGraph(0, 0, again, 0);
        EXPECT_EQ(shot().at(40, 20), kGreen);
        DeleteGraph(image);
        DeleteGraph(again);
        DeleteGraph(mask);
    }
    EXPECT_EQ(reasons[0], reasons[1]);
}

// Opaque and keyed pictures copied by hand into the window give SDL's pixels, wherever
// they are clipped, and the clear they leave out where they cover whole columns is still
// done everywhere else (and done in full after a second clear).
TEST_F(DrawTest, OwnCopiesMatchSdlsCopies) {
    const int tile = load(writePng("tile.png", 256, 480, [](int x, int y) {
        return gradient(x % 64, y % 32) ^ static_cast<uint32_t>(x << 16);
    }));
    const int other = load(writePng(
        "tile2.png", 200, 480, [](int x, int y) { return gradient(y % 64, x % 32) | 0x000080u; }));
    const int keyed = load(keyedSquare());
    const int own = load(writePng("own_alpha.png", 16, 16, [](int, int) { return kBlue; }));
    const int alpha = load(writePng("graded2.png", 64, 64, [](int x, int y) {
        return (static_cast<uint32_t>((x * 3 + y) & 0xFF) << 24) | gradient(x, y);
    }));
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"scrolled tiles leaving a gap",
         [&] {
             for (const int x : {-351, -95, 417}) DrawGraph(x, 0, tile, 1);
             DrawGraph(100, 100, keyed, 1);
         }},
        {"tiles covering everything",
         [&] {
             for (int x = -200; x < 640; x += 256) DrawGraph(x, 0, tile, 1);
         }},
        {"a tile not top to bottom", [&] { DrawGraph(30, 7, tile, 1); }},
        {"opaque copies over one another, the last drawn on top",
         [&] {
             DrawGraph(-40, 0, tile, 1);
             DrawGraph(100, 0, other, 1);
             DrawGraph(150, 0, tile, 0);
             DrawGraph(500, 0, other, 1);
             DrawGraph(160, 200, own, 1);
             DrawGraph(90, 30, tile, 0);
         }},
        {"clipped at every edge",
         [&] {
             DrawGraph(-13, 300, tile, 0);
             for (const auto& [x, y] : {std::pair{-9, -11}, {630, 470}, {301, -20}, {-20, 470}}) {
                 DrawGraph(x, y, keyed, 1);
             }
         }},
        {"keyed drawn without key, and a picture with its own alpha",
         [&] {
             DrawBox(0, 0, 640, 480, kWhite, 1);
             DrawGraph(5, 5, keyed, 0);
             DrawGraph(50, 50, alpha, 1);
             DrawGraph(200, 50, own, 1);
         }},
        {"a second clear after a tile",
         [&] {
             DrawGraph(0, 0, tile, 1);
             ClsDrawScreen();
             DrawGraph(300, 0, tile, 1);
         }},
        {"half opacity goes the usual way",
         [&] {
             SetDrawBlendMode(1, 128);
             DrawGraph(40, 0, tile, 1);
             DrawGraph(60, 60, keyed, 1);
             SetDrawBlendMode(0, 0);
         }},
    };
    auto frame = [&](const Case& c, bool ownCopy) {
        fSetOwnCopy(ownCopy);
        fillScreen(kYellow);
        ScreenFlip();
        ClsDrawScreen();
        c.draw();
        return shot();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shot sdl = frame(c, false);
        const Shot mine = frame(c, true);
        EXPECT_EQ(mine.count(0, 0, 640, 480, [](uint32_t p) { return p == kYellow; }), 0);
        EXPECT_EQ(mine.px, sdl.px);
    }
    fSetOwnCopy(true);
}

// A frame that repeats the last one is not drawn again, yet the window always shows the
// frame as drawn: any change of a draw, of a picture, of the window, or a read of the
// frame, and it is drawn afresh.
TEST_F(DrawTest, RepeatedFrameShowsWhatItWouldHaveDrawn) {
    const int red = load(writePng("red.png", 32, 32, [](int, int) { return kRed; }));
    const int made = MakeGraph(32, 32);
    const int font = CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing);
    ASSERT_NE(made, -1);
    ASSERT_NE(font, -1);
    int boxAlpha = 255;
    const char* text = "A";
    bool withRed = true;
    auto draw = [&] {
        ClsDrawScreen();
        if (withRed) DrawGraph(10, 10, red, 1);
        DrawGraph(100, 10, made, 0);
        SetDrawBlendMode(boxAlpha == 255 ? 0 : 1, boxAlpha);
        DrawBox(200, 10, 240, 50, kWhite, 1);
        SetDrawBlendMode(0, 0);
        DrawStringToHandle(300, 10, text, kWhite, font);
    };
    auto window = [] {
        std::vector<uint32_t> px;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(fReadWindow(px, w, h));
        EXPECT_EQ(w, 640);
        px.resize(640 * 480);
        return Shot{px};
    };
    // Flips a frame; answers whether it was a repeat and what the window holds after.
    auto flip = [&](bool drawIt = true) {
        const int before = fReusedFrames();
        if (drawIt) draw();
        ScreenFlip();
        ProcessMessage();
        return std::pair{fReusedFrames() != before, window()};
    };
    auto inkAt = [](const Shot& s, int x0, int y0) {
        return s.count(x0, y0, x0 + 40, y0 + 40, [](uint32_t p) { return p != kBlack; });
    };
    flip();  // after the fixture's own clear
    flip();
    const auto [first, drawn] = flip();
    ASSERT_TRUE(first) << "the same frame twice is a repeat";
    EXPECT_EQ(drawn.at(20, 20), kRed);
    EXPECT_EQ(drawn.at(210, 20), kWhite);
    EXPECT_GT(inkAt(drawn, 300, 10), 0);
    EXPECT_TRUE(flip(false).first) << "a frame that draws nothing";
    EXPECT_EQ(flip(false).second.px, drawn.px);

    struct Change {
        const char* name;
        std::function<void()> make;
        std::function<void(const Shot&)> check;
    };
    const Change changes[] = {
        {"the last draw's blend", [&] { boxAlpha = 128; },
         [](const Shot& s) { EXPECT_EQ(s.at(210, 20), 0x808080u); }},
        {"the text", [&] { text = "AAAA"; },
         [&](const Shot& s) { EXPECT_GT(inkAt(s, 330, 10), 0); }},
        {"a draw left out", [&] { withRed = false; },
         [](const Shot& s) { EXPECT_EQ(s.at(20, 20), kBlack); }},
        {"a draw back in", [&] { withRed = true; },
         [](const Shot& s) { EXPECT_EQ(s.at(20, 20), kRed); }},
        {"a screen copy into a drawn picture",
         [&] {
             ClsDrawScreen();
             DrawBox(0, 0, 32, 32, kGreen, 1);
             GetDrawScreenGraph(0, 0, 32, 32, made);
         },
         [](const Shot& s) { EXPECT_EQ(s.at(110, 20), kGreen); }},
        {"the window exposed",
         [] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             SDL_PushEvent(&e);
             ProcessMessage();
         },
         [](const Shot& s) { EXPECT_EQ(s.at(20, 20), kRed); }},
        {"a drawn picture deleted", [&] { DeleteGraph(red); },
         [](const Shot& s) { EXPECT_EQ(s.at(20, 20), kBlack); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto [repeat, shown] = flip();
        EXPECT_FALSE(repeat);
        c.check(shown);
        // The changed frame, again, is soon a repeat (after a picture changed, the
        // frame after the next) and shows the same.
        flip();
        const auto [again, still] = flip();
        EXPECT_TRUE(again);
        EXPECT_EQ(still.px, shown.px);
    }
    // Off, nothing is a repeat.
    fSetFrameReuse(false);
    flip();
    EXPECT_FALSE(flip().first);
    fSetFrameReuse(true);
    DeleteGraph(made);
}

}  // namespace
}  // namespace render
