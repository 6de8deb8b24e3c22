// Text, picture formats and the window's presentation, in real pixels.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "RenderSupport.h"
#include "platform/WideChar.h"

namespace render {
namespace {

using TextTest = PlatformTest;
using WindowTest = PlatformTest;
using FormatTest = PlatformTest;
using LoopTest = PlatformTest;
using ClockTest = PlatformTest;

// The game hands the platform code page 932 text.
std::string cp932(const std::u16string& text) {
    // With a null output and size 0 the call only reports how many bytes the text needs. The
    // length goes in explicitly, so no terminator is counted, and the second call fills exactly
    // those n bytes.
    const int n = WideCharToMultiByte(0, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(0, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

int width(const std::u16string& text, int font) {
    // The length handed on is the byte count, not the character count: a full-width character
    // takes two bytes in code page 932, so "スタート" is 4 characters but 8 bytes. Passing text.size()
    // would measure only half of it.
    const std::string bytes = cp932(text);
    return GetDrawStringWidthToHandle(bytes.c_str(), static_cast<int>(bytes.size()), font);
}

// Smallest rectangle holding every non-black pixel of the half-open region [x0, x1) by [y0, y1),
// in screen coordinates. The minima start past the far edge and the maxima before the near one, so
// a region without ink gives a width of x0 - x1, negative for a non-empty region, which callers
// can test with w > 0.
SDL_Rect inkBox(const Shot& s, int x0, int y0, int x1, int y1) {
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (s.at(x, y) != kBlack) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

TEST_F(TextTest, WidthsOfTheDefaultFace) {
    struct Case {
        const char16_t* text;
        int size;
        int width;
    };
    // Full-width characters are one em wide, half-width ones half an em (rounded up).
    const Case cases[] = {
        {u"スタート", 16, 64}, {u"【ステージクリア】", 48, 432}, {u"a", 16, 8},
        {u"a", 15, 8},         {u"SCORE 1200", 24, 120},         {u"", 16, 0},
    };
    // Worked out: nine full-width characters at 48 px give 9 * 48 = 432, ten half-width ones at 24
    // px give 10 * 12 = 120, and one at 15 px gives 7.5, rounded up to 8.
    for (const Case& c : cases) {
        const int font = CreateFontToHandle(nullptr, c.size, 0, kFontTypeAntialiasing);
        ASSERT_NE(font, -1);
        int size = 0;
        EXPECT_EQ(GetFontStateToHandle(nullptr, &size, nullptr, font), 0);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(width(c.text, font), c.width) << c.size;
    }
    // A handle that no font has reports -1, which can't be mistaken for the 0 of an empty string.
    EXPECT_EQ(GetDrawStringWidthToHandle("a", 1, 9999), -1);
}

TEST_F(TextTest, DrawnWithItsTopLeftAtThePoint) {
    const int font = CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing);
    const std::string start = cp932(u"スタート");
    ASSERT_EQ(DrawStringToHandle(100, 100, start.c_str(), kWhite, font), 0);
    const Shot s = shot();
    const SDL_Rect ink = inkBox(s, 0, 0, 640, 480);
    EXPECT_GE(ink.x, 100);
    EXPECT_GE(ink.y, 100);
    // Four full-width characters at 16 px advance 64 pixels, so the ink has to end by 100 + 64 =
    // 164.
    EXPECT_LE(ink.x + ink.w, 164);
    EXPECT_LE(ink.y + ink.h, 100 + 20);
    EXPECT_GT(ink.w, 50) << "four glyphs' worth of ink";
    // Only pixels of the exact text colour count here; antialiased rims blend with the background
    // and don't match.
    EXPECT_GT(s.count(100, 100, 164, 120, [](uint32_t c) { return c == kWhite; }), 40);
}

TEST_F(TextTest, EdgeFontOutlinesTheTextInTheEdgeColour) {
    const int plain = CreateFontToHandle(nullptr, 32, 0, kFontTypeAntialiasing);
    const int edged = CreateFontToHandle(nullptr, 32, 0, kFontTypeAntialiasingEdge);
    const std::string text = cp932(u"ステージ");
    // The plain font is given the red edge colour as well, so the two draws differ only in font
    // type and row.
    DrawStringToHandle(20, 20, text.c_str(), kWhite, plain, kRed);
    DrawStringToHandle(20, 120, text.c_str(), kWhite, edged, kRed);
    const Shot s = shot();
    // Ranges rather than exact colours, because antialiasing blends the edge with both the fill
    // and the black background.
    auto redEdge = [](uint32_t c) { return red(c) > 200 && green(c) < 80 && blue(c) < 80; };
    auto whiteFill = [](uint32_t c) { return red(c) > 200 && green(c) > 200 && blue(c) > 200; };
    EXPECT_EQ(s.count(0, 0, 640, 100, redEdge), 0) << "a plain font ignores the edge colour";
    EXPECT_GT(s.count(0, 100, 640, 200, redEdge), 200);
    EXPECT_GT(s.count(0, 100, 640, 200, whiteFill), 100);
    // Each row meets the edge before the fill, from either side.
    for (int y = 100; y < 200; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < 640; ++x)
            if (s.at(x, y) != kBlack) {
                if (first < 0) first = x;
                last = x;
            }
        // A row without ink leaves first at -1, which is no valid column to sample.
        if (first < 0) continue;
        EXPECT_FALSE(whiteFill(s.at(first, y))) << "row " << y;
        EXPECT_FALSE(whiteFill(s.at(last, y))) << "row " << y;
    }
    // The edge grows the text by about a pixel each way, not more.
    const SDL_Rect a = inkBox(s, 0, 0, 640, 100);
    // Only widths and heights are compared, so the 100 pixels between the two strings don't
    // matter.
    const SDL_Rect b = inkBox(s, 0, 100, 640, 200);
    EXPECT_NEAR(b.w - a.w, 2, 1);
    EXPECT_NEAR(b.h - a.h, 2, 1);
}

// The face's underscore lies below the line at most sizes: it must still show, below the
// letters' baseline and under its own advance, as in a file name ("replay_key.dat").
TEST_F(TextTest, UnderscoresShowAtEverySizeTheGameUses) {
    for (const int size : {14, 16, 18, 20, 24, 48}) {
        // Without clearing, ink from the previous size would widen the boxes measured below.
        ClsDrawScreen();
        const int font = CreateFontToHandle(nullptr, size, 0, kFontTypeAntialiasing);
        ASSERT_NE(font, -1);
        // "a_a": the bar lies between the two letters' columns, half an em each.
        DrawStringToHandle(0, 0, cp932(u"a_a").c_str(), kWhite, font);
        // The same width of text without an underscore; the letter has no descender, so the bottom
        // of its ink marks the baseline.
        DrawStringToHandle(0, 100, cp932(u"aaa").c_str(), kWhite, font);
        const Shot s = shot();
        const SDL_Rect letters = inkBox(s, 0, 100, 640, 200);
        const int half = size / 2 + size % 2;
        // Just the middle character's columns, less a pixel on each side to keep out the letters'
        // ink. At 16 px half is 8, so columns 9 to 14 are searched: the bar can measure 6 at most
        // and must reach 5.
        const SDL_Rect bar = inkBox(s, half + 1, 0, 2 * half - 1, 100);
        ASSERT_GT(bar.w, 0) << size << " px: no underscore";
        EXPECT_GE(bar.w, half - 3) << size << " px";
        // letters.y + letters.h is the first row under the letters; taking off 100 moves it from
        // the second string's origin to the first's.
        EXPECT_GE(bar.y, letters.y + letters.h - 100) << size << " px: not below the baseline";
        EXPECT_LE(bar.y, size + 2) << size << " px";
    }
}

TEST_F(TextTest, RepeatedStringsAreNotRasterisedAgain) {
    const int font = CreateFontToHandle(nullptr, 24, 0, kFontTypeAntialiasing);
    const std::string score = cp932(u"SCORE 1200");
    // The checks use differences from this count, so text rasterised earlier doesn't matter.
    const int before = fTextRasterCount();
    DrawStringToHandle(0, 0, score.c_str(), kWhite, font);
    for (int i = 1; i < 10; ++i) DrawStringToHandle(0, 40 * i, score.c_str(), kWhite, font);
    EXPECT_EQ(fTextRasterCount(), before + 1);
    const Shot s = shot();
    // The tenth copy was drawn at y = 40 * 9 = 360; a cached picture must match the first pixel
    // for pixel.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 150; ++x) ASSERT_EQ(s.at(x, 360 + y), s.at(x, y)) << x << "," << y;
    // Another colour or another text is another picture.
    DrawStringToHandle(300, 0, score.c_str(), kRed, font);
    DrawStringToHandle(300, 40, cp932(u"SCORE 1300").c_str(), kWhite, font);
    // One for the first string, one for the red copy and one for the changed digit.
    EXPECT_EQ(fTextRasterCount(), before + 3);
    EXPECT_EQ(DrawStringToHandle(0, 0, "x", kWhite, 9999), -1);
}

// The read calls this process has made (the system's count, whoever made them).
long readCalls() {
    // The result stays -1 if the file can't be opened or has no matching entry; the caller asserts
    // against that.
    std::FILE* f = std::fopen("/proc/self/io", "r");
    long calls = -1;
    char name[32];
    long value = 0;
    // The file holds pairs of a name and a number, and the name is read with its colon. The limit
    // of 31 leaves room for the terminator in name.
    while (f != nullptr && std::fscanf(f, "%31s %ld", name, &value) == 2) {
        if (std::string(name) == "syscr:") calls = value;
    }
    if (f != nullptr) std::fclose(f);
    return calls;
}

// A head-up display's strings change every second; drawn afresh, their glyphs come from
// what the font has read already, not from the file.
TEST_F(TextTest, ChangedHudStringsReadNoFontFile) {
    const int hud = CreateFontToHandle(nullptr, 22, 0, kFontTypeAntialiasing);
    const int large = CreateFontToHandle(nullptr, 48, 0, kFontTypeAntialiasingEdge);
    // The remainder keeps each value to a single digit, so the strings keep their length and
    // differ only in glyphs.
    auto status = [](int score, int seconds) {
        return cp932(u"スコア:" + std::u16string(1, u'0' + score % 10) + u"2350 残り時間:" +
                     std::u16string(1, u'0' + seconds % 10) + u" 2速");
    };
    auto frame = [&](int i) {
        ClsDrawScreen();
        // As i runs from 0 to 9 the score counts up and the seconds count down, so both fields go
        // through all ten digits.
        DrawStringToHandle(0, 0, status(i, 9 - i).c_str(), kWhite, hud);
        DrawStringToHandle(0, 455, cp932(u"Z:サイレン X:黄色くなる 上下:車線変更").c_str(), kWhite,
                           hud);
        DrawStringToHandle(100, 200, cp932(u"げーむおーばー").c_str(), kWhite, large, kRed);
        ScreenFlip();
    };
    for (int i = 0; i < 10; ++i) frame(i);  // every digit drawn once
    const int reads = fFontFileReadCount();
    const long calls = readCalls();
    // Two looks back to back: the difference is what one look costs by itself.
    const long ownCalls = readCalls() - calls;  // the look at the count reads too
    ASSERT_GE(calls, 0);
    const int rasterised = fTextRasterCount();
    // 7 and 10 share no factor, so this visits 3, 0, 7, 4, 1, 8, 5, 2, 9, 6: each earlier frame
    // once, in another order, with no new string.
    for (int i = 0; i < 10; ++i) frame((i * 7 + 3) % 10);
    EXPECT_EQ(fFontFileReadCount(), reads);
    EXPECT_EQ(fTextRasterCount(), rasterised) << "the same strings again: from the cache";
    // With the cache off each of the three strings is rasterised in every frame, 3 * 10 = 30 in
    // all, which makes the glyph lookups run again.
    fSetTextCache(false);
    for (int i = 0; i < 10; ++i) frame(i);
    fSetTextCache(true);
    EXPECT_GE(fTextRasterCount(), rasterised + 30) << "drawn afresh";
    EXPECT_EQ(fFontFileReadCount(), reads);
    // Two looks have been completed since the first count, so if the twenty frames read nothing,
    // only their cost remains.
    EXPECT_EQ(readCalls() - calls, 2 * ownCalls);
}

TEST_F(FormatTest, EveryPictureFormatLoads) {
    // 32x32 picture in quarters: red, green / blue, white (large enough for JPEG's blocks).
    auto color = [](int x, int y) {
        return y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
    };
    const std::string png = writePng("four.png", 32, 32, color);
    SDL_Surface* surface = IMG_Load(png.c_str());
    ASSERT_NE(surface, nullptr);
    const std::string bmp = (scratch() / "four.bmp").string();
    const std::string jpg = (scratch() / "four.jpg").string();
    ASSERT_EQ(SDL_SaveBMP(surface, bmp.c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(surface, jpg.c_str(), 100), 0);
    SDL_FreeSurface(surface);
    // A 1x1 GIF with a red pixel (the library writes no GIF).
    const unsigned char gifBytes[] = {'G', 'I',  'F', '8', '9', 'a', 1, 0,    1, 0, 0x80, 0,
                                      0,   0xFF, 0,   0,   0,   0,   0, 0x2C, 0, 0, 0,    0,
                                      1,   0,    1,   0,   0,   2,   2, 0x44, 1, 0, 0x3B};
    const std::string gif = (scratch() / "red.gif").string();
    std::FILE* f = std::fopen(gif.c_str(), "wb");
    std::fwrite(gifBytes, 1, sizeof gifBytes, f);
    std::fclose(f);

    struct Case {
        std::string path;
        int w, h;
        int tolerance;  // JPEG is lossy
    };
    const Case cases[] = {{png, 32, 32, 0}, {bmp, 32, 32, 0}, {jpg, 32, 32, 24}, {gif, 1, 1, 0}};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int image = LoadGraph(c.path.c_str());
        ASSERT_NE(image, -1);
        int w = 0, h = 0;
        GetGraphSize(image, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        DrawGraph(x, 0, image, 0);
        const Shot s = shot();
        // Four pixels into the red quarter, away from the borders where JPEG smears colours; the
        // 1x1 picture has only its corner.
        const uint32_t p = c.w == 1 ? s.at(x, 0) : s.at(x + 4, 4);
        EXPECT_NEAR(red(p), 255, c.tolerance);
        EXPECT_NEAR(green(p), 0, c.tolerance);
        EXPECT_NEAR(blue(p), 0, c.tolerance);
        if (c.w == 32) {
            EXPECT_NEAR(green(s.at(x + 24, 24)), 255, c.tolerance) << "white quarter";
        }
        // Pictures are at most 32 wide, so a step of 40 keeps them from overlapping.
        x += 40;
    }
}

TEST_F(WindowTest, AltEnterTogglesFullScreen) {
    ASSERT_FALSE(fWindowFullscreen());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    // SDL copies the event into its queue, so e can be changed and pushed again.
    SDL_PushEvent(&e);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_TRUE(fWindowFullscreen());
    SDL_PushEvent(&e);
    ProcessMessage();
    EXPECT_FALSE(fWindowFullscreen());
    // Enter alone does nothing to the window.
    e.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&e);
    ProcessMessage();
    EXPECT_FALSE(fWindowFullscreen());
}

TEST_F(LoopTest, ClosingTheWindowEndsTheLoopForGood) {
    EXPECT_EQ(ProcessMessage(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(ProcessMessage(), -1);
    // No second quit event was pushed, so this -1 has to come from remembered state.
    EXPECT_EQ(ProcessMessage(), -1);
}

// Processor time of the whole process, user and system together and over all its threads, so work
// moved to another thread would still count.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

TEST_F(ClockTest, PollingWaitIdlesAndKeepsTime) {
    // The frame timer's wait: message checks and clock reads, back to back.
    using Clock = std::chrono::steady_clock;
    const auto wall0 = Clock::now();
    const int tick0 = GetNowCount();
    const double cpu0 = cpuSeconds();
    int worst = 0;
    int polls = 0;
    while (Clock::now() - wall0 < std::chrono::milliseconds(300)) {
        ASSERT_EQ(ProcessMessage(), 0);
        const int elapsed = GetNowCount() - tick0;
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - wall0);
        // Both clocks are cut to whole milliseconds from slightly different starting points, so
        // they may disagree by one even when both are right.
        worst = std::max(worst, std::abs(static_cast<int>(real.count()) - elapsed));
        ++polls;
    }
    // Processor seconds over the 0.3 s of wall time: 0.15 s used would be half a core.
    const double cores = (cpuSeconds() - cpu0) / 0.3;
    EXPECT_LE(worst, 1) << "the clock keeps to real milliseconds";
    EXPECT_LT(cores, 0.5) << "a polling wait must not spin a whole core";
    EXPECT_GT(polls, 300) << "but it still checks several times a millisecond";
}

}  // namespace
}  // namespace render
