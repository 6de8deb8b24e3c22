// The asset tool's output, checked the way the game uses it: files and sizes, the magenta key,
// liveries, tiling and looping, and that the tool writes the same bytes on every run and refuses
// broken sources with a message that points at them.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kDat = MORVANE_TEST_DAT_DIR;
const fs::path kAssets = MORVANE_TEST_ASSETS_DIR;
const std::string kTool = MORVANE_TEST_MAKEASSETS;

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
};
constexpr Rgb kMagenta{255, 0, 255};

void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

int luminance(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }
int difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A colour drifting towards the key without being it: what anti-aliasing or blending against
// magenta produces, and what shows as a pink fringe once the key is applied.
bool nearMagenta(Rgb c) { return c != kMagenta && c.r - c.g > 90 && c.b - c.g > 90; }

struct Image {
    int w = 0, h = 0;
    bool hasAlpha = false;
    std::vector<Rgb> px;
    Rgb at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    bool opaque(int x, int y) const { return at(x, y) != kMagenta; }
};

Image load(const fs::path& path) {
    Image img;
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) {
        ADD_FAILURE() << "cannot load " << path << ": " << SDL_GetError();
        return img;
    }
    img.hasAlpha = raw->format->Amask != 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    img.w = s->w;
    img.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            img.px.push_back({row[x * 3], row[x * 3 + 1], row[x * 3 + 2]});
        }
    }
    SDL_FreeSurface(s);
    return img;
}

Image image(const std::string& name) { return load(kDat / "image" / name); }

std::string explosionName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "Explosion%02d.png", frame);
    return name;
}

int opaqueCount(const Image& img) {
    return static_cast<int>(
        std::count_if(img.px.begin(), img.px.end(), [](Rgb c) { return c != kMagenta; }));
}

// The livery: the commonest colour of the bodywork, leaving out outlines, tyres and shadow.
Rgb bodyColour(const Image& img) {
    std::map<Rgb, int> counts;
    for (const Rgb c : img.px) {
        if (c != kMagenta && luminance(c) > 120) {
            ++counts[c];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Mean colour difference between two columns of an image.
double columnDifference(const Image& img, int a, int b, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        sum += difference(img.at(a, y), img.at(b, y));
    }
    return sum / (y1 - y0);
}

// ---------------------------------------------------------------------------------------------
// Every image: size, no alpha channel, a clean key.

enum class Key { None, Some };

struct ImageCase {
    std::string name;
    int minW, maxW, minH, maxH;
    bool square;
    Key key;  // None: must hold no magenta at all (drawn opaque); Some: has transparent parts
};

std::vector<ImageCase> imageCases() {
    std::vector<ImageCase> cases = {
        {"title_bg.jpg", 640, 640, 480, 480, false, Key::None},
        {"bg.png", 256, 256, 480, 480, false, Key::None},
        {"taxi.png", 128, 128, 88, 100, false, Key::Some},
        {"police.png", 128, 128, 88, 100, false, Key::Some},
        {"medrover_normal.png", 128, 128, 88, 100, false, Key::Some},
        {"medrover_normal_on.png", 128, 128, 88, 100, false, Key::Some},
        {"medrover_yellow.png", 128, 128, 88, 100, false, Key::Some},
        {"medrover_yellow_on.png", 128, 128, 88, 100, false, Key::Some},
        // nine-slice sources cut with borders of 20 on every side need a centre to tile
        {"ui_parts/window1_bg.png", 64, 640, 64, 480, false, Key::Some},
        {"ui_parts/window1_waku.png", 64, 640, 64, 480, false, Key::Some},
        {"ui_parts/window3_bg.png", 64, 640, 64, 480, false, Key::Some},
        {"ui_parts/window3_waku.png", 64, 640, 64, 480, false, Key::Some},
        {"../icon.png", 32, 256, 32, 256, true, Key::None},
        {"aid_yellow.png", 20, 64, 8, 32, false, Key::None},
    };
    for (int i = 1; i <= 16; ++i) {
        cases.push_back({explosionName(i), 64, 256, 64, 256, true, Key::Some});
    }
    return cases;
}

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class EveryImage : public testing::TestWithParam<ImageCase> {};

TEST_P(EveryImage, HasTheSizeTheGameNeedsAndACleanKey) {
    const ImageCase& c = GetParam();
    const Image img = image(c.name);
    ASSERT_FALSE(img.px.empty());
    EXPECT_FALSE(img.hasAlpha) << "transparency is the magenta key, not an alpha channel";
    EXPECT_GE(img.w, c.minW);
    EXPECT_LE(img.w, c.maxW);
    EXPECT_GE(img.h, c.minH);
    EXPECT_LE(img.h, c.maxH);
    if (c.square) {
        EXPECT_EQ(img.w, img.h);
    }
    int fringe = 0;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            if (nearMagenta(img.at(x, y)) && fringe++ < 3) {
                ADD_FAILURE() << "magenta-ish pixel at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(fringe, 0) << "pixels blended towards the key colour";
    const int keyed = img.w * img.h - opaqueCount(img);
    if (c.key == Key::None) {
        EXPECT_EQ(keyed, 0) << "drawn as an opaque copy: no key colour allowed";
    } else {
        EXPECT_GT(keyed, 0) << "a sprite or frame with nothing transparent";
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, EveryImage, testing::ValuesIn(imageCases()),
                         [](const testing::TestParamInfo<ImageCase>& info) {
                             std::string n = info.param.name;
                             std::replace_if(
                                 n.begin(), n.end(),
                                 [](char ch) {
                                     return !std::isalnum(static_cast<unsigned char>(ch));
                                 },
                                 '_');
                             return n;
                         });

// ---------------------------------------------------------------------------------------------
// Vehicles and traffic: the colour rule must be visible.

TEST(Vehicles, PoliceWearsTheNormalLiveryAndTaxisTheYellowOne) {
    const Rgb normal = bodyColour(image("medrover_normal.png"));
    const Rgb yellow = bodyColour(image("medrover_yellow.png"));
    EXPECT_EQ(bodyColour(image("police.png")), normal);
    EXPECT_EQ(bodyColour(image("taxi.png")), yellow);
    EXPECT_EQ(bodyColour(image("medrover_normal_on.png")), normal);
    EXPECT_EQ(bodyColour(image("medrover_yellow_on.png")), yellow);
    EXPECT_GT(yellow.r, 200);
    EXPECT_GT(yellow.g, 150);
    EXPECT_LT(yellow.b, 100) << "the taxi must read as yellow";
    EXPECT_GT(difference(normal, yellow), 150) << "the two liveries must be told apart at a glance";
}

// The colour aid's cue, drawn at (10, 10) over the vehicle in either yellow picture: on
// the bare rear of the roof (nothing of the vehicle under it, its roof right below it),
// and as a shape it reads without colour (its lettering well darker than its face).
TEST(ColourAid, TheCueSitsOnTheBareRoofAndReadsInGrey) {
    const Image cue = image("aid_yellow.png");
    ASSERT_FALSE(cue.px.empty());
    for (const char* name : {"medrover_yellow.png", "medrover_yellow_on.png"}) {
        const Image vehicle = image(name);
        int covered = 0, roof = 0;
        for (int x = 0; x < cue.w; ++x) {
            for (int y = 0; y < cue.h; ++y) covered += vehicle.opaque(10 + x, 10 + y) ? 1 : 0;
            roof += vehicle.opaque(10 + x, 10 + cue.h) ? 1 : 0;
        }
        EXPECT_EQ(covered, 0) << name << ": the cue would hide part of the vehicle";
        EXPECT_EQ(roof, cue.w) << name << ": the cue does not stand on the roof";
    }
    int darkest = 255, brightest = 0;
    for (const Rgb c : cue.px) {
        darkest = std::min(darkest, luminance(c));
        brightest = std::max(brightest, luminance(c));
    }
    EXPECT_GT(brightest - darkest, 150);
}

TEST(Vehicles, AllSpritesShareOneSize) {
    const Image ref = image("medrover_normal.png");
    for (const char* name : {"medrover_normal_on.png", "medrover_yellow.png",
                             "medrover_yellow_on.png", "taxi.png", "police.png"}) {
        const Image img = image(name);
        EXPECT_EQ(img.w, ref.w) << name;
        EXPECT_EQ(img.h, ref.h) << name;
    }
}

// Positions where two same-sized images differ.
std::vector<std::pair<int, int>> differingPixels(const Image& a, const Image& b) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                out.emplace_back(x, y);
            }
        }
    }
    return out;
}

TEST(Vehicles, TheLitPictureDiffersOnlyInTheLightsTheSameWayInBothLiveries) {
    const auto normal =
        differingPixels(image("medrover_normal.png"), image("medrover_normal_on.png"));
    const auto yellow =
        differingPixels(image("medrover_yellow.png"), image("medrover_yellow_on.png"));
    // enough changed pixels that the flashing shows at 1x
    EXPECT_GE(normal.size(), 60u);
    EXPECT_EQ(normal, yellow) << "the lamps must light up alike in both liveries";
    const Image ref = image("medrover_normal.png");
    for (const auto& [x, y] : normal) {
        ASSERT_LT(y, ref.h * 2 / 5)
            << "the lit picture changes something below the roof at " << x << "," << y;
    }
}

// ---------------------------------------------------------------------------------------------
// The road tile.

TEST(RoadTile, JoinsSeamlesslyWithItsNeighbour) {
    const Image bg = image("bg.png");
    ASSERT_EQ(bg.w, 256);
    std::vector<double> inner;
    for (int x = 0; x + 1 < bg.w; ++x) {
        inner.push_back(columnDifference(bg, x, x + 1, 0, bg.h));
    }
    std::sort(inner.begin(), inner.end());
    const double typical = inner[inner.size() * 9 / 10];
    // The wrap may be no rougher than nine in ten of the tile's own column steps: a misplaced
    // dash or a texture that does not repeat makes it stand out far above that.
    EXPECT_LE(columnDifference(bg, bg.w - 1, 0, 0, bg.h), typical + 1.0);
}

TEST(RoadTile, LaneMarksKeepTheirRhythmAcrossTheJoin) {
    const Image bg = image("bg.png");
    int dashedRows = 0;
    // Between the lanes' edge lines: every row holding paint must be dashed evenly all the way
    // round the tile read as a ring, so a dash cut short or doubled at the join shows up.
    for (int y = 110; y < 390; ++y) {
        std::vector<bool> paint;
        for (int x = 0; x < bg.w; ++x) {
            paint.push_back(luminance(bg.at(x, y)) > 200);
        }
        // run lengths, starting where a gap begins so no run is split by the ring's seam
        int first = -1;
        for (int x = 0; x < bg.w && first < 0; ++x) {
            if (!paint[x] && paint[(x + bg.w - 1) % bg.w]) {
                first = x;
            }
        }
        if (first < 0) {
            continue;  // no paint in this row, or paint all across
        }
        std::vector<int> dashes, gaps;
        int run = 0;
        bool inPaint = false;
        for (int i = 0; i <= bg.w; ++i) {
            const bool p = i < bg.w && paint[(first + i) % bg.w];
            if (i == bg.w || p != inPaint) {
                if (run > 0) {
                    (inPaint ? dashes : gaps).push_back(run);
                }
                run = 0;
                inPaint = p;
            }
            ++run;
        }
        ++dashedRows;
        ASSERT_GE(dashes.size(), 2u) << "row " << y;
        EXPECT_EQ(*std::min_element(dashes.begin(), dashes.end()),
                  *std::max_element(dashes.begin(), dashes.end()))
            << "uneven dashes in row " << y;
        EXPECT_EQ(*std::min_element(gaps.begin(), gaps.end()),
                  *std::max_element(gaps.begin(), gaps.end()))
            << "uneven gaps in row " << y;
    }
    EXPECT_GT(dashedRows, 0) << "no dashed lane marks between the lanes";
}

TEST(RoadTile, VergesAreLightSoBlackHudTextReads) {
    const Image bg = image("bg.png");
    // mean luminance of a band of rows
    const auto band = [&bg](int y0, int y1) {
        long sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < bg.w; ++x) {
                sum += luminance(bg.at(x, y));
            }
        }
        return sum / ((y1 - y0) * bg.w);
    };
    EXPECT_GT(band(0, 24), 170) << "score line at y 0";
    EXPECT_GT(band(455, 479), 170) << "key help at y 455";
    // the three lanes, rows from y 100, 200, 300, are asphalt, clearly darker than the verges
    for (const int lane : {100, 200, 300}) {
        EXPECT_LT(band(lane + 10, lane + 90), 120) << "lane at y " << lane;
    }
}

// ---------------------------------------------------------------------------------------------
// The title picture.

TEST(TitlePicture, LeavesTheMenuRegionCalm) {
    const Image title = image("title_bg.jpg");
    const auto spread = [&title](int x0, int y0, int x1, int y1) {
        double sum = 0, sq = 0;
        const int n = (x1 - x0) * (y1 - y0);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const double l = luminance(title.at(x, y));
                sum += l;
                sq += l * l;
            }
        }
        const double mean = sum / n;
        return std::sqrt(sq / n - mean * mean);
    };
    // the menu window is drawn half transparent at (100, 310): what shows through must be
    // far quieter than the picture as a whole
    EXPECT_LT(spread(100, 310, 300, 420), spread(0, 0, 640, 480) / 4);
}

// ---------------------------------------------------------------------------------------------
// Window parts: nine-slice sources with borders of 20.

struct WindowCase {
    std::string stem;
    bool darkFill;  // stage clear: dark fill with a light frame; title menu: the reverse
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.stem; }

class WindowParts : public testing::TestWithParam<WindowCase> {};

// Columns (or rows) of one piece of a nine-slice source, compared across the piece's own wrap:
// the game tiles these pieces, so their last line must join their first no worse than any two
// neighbouring lines inside the piece join.
void expectTiles(const Image& img, const char* what, bool alongX, int from, int to, int across0,
                 int across1) {
    const auto line = [&](int i, int j) {
        double sum = 0;
        for (int k = across0; k < across1; ++k) {
            sum += alongX ? difference(img.at(i, k), img.at(j, k))
                          : difference(img.at(k, i), img.at(k, j));
        }
        return sum;
    };
    double worst = 0;
    for (int i = from; i + 1 < to; ++i) {
        worst = std::max(worst, line(i, i + 1));
    }
    EXPECT_LE(line(to - 1, from), worst) << what << " does not tile";
}

TEST_P(WindowParts, PiecesTileAndColoursSuitTheText) {
    const WindowCase& c = GetParam();
    const Image bg = image("ui_parts/" + c.stem + "_bg.png");
    const Image waku = image("ui_parts/" + c.stem + "_waku.png");
    ASSERT_EQ(bg.w, waku.w);
    ASSERT_EQ(bg.h, waku.h);
    constexpr int kB = 20;
    for (const Image* img : {&bg, &waku}) {
        expectTiles(*img, "top edge", true, kB, img->w - kB, 0, kB);
        expectTiles(*img, "bottom edge", true, kB, img->w - kB, img->h - kB, img->h);
        expectTiles(*img, "left edge", false, kB, img->h - kB, 0, kB);
        expectTiles(*img, "right edge", false, kB, img->h - kB, img->w - kB, img->w);
        expectTiles(*img, "centre across", true, kB, img->w - kB, kB, img->h - kB);
        expectTiles(*img, "centre down", false, kB, img->h - kB, kB, img->w - kB);
    }
    // the frame layer is see-through inside, the fill layer is not
    for (int y = kB; y < waku.h - kB; ++y) {
        for (int x = kB; x < waku.w - kB; ++x) {
            ASSERT_FALSE(waku.opaque(x, y)) << "frame centre must be clear at " << x << "," << y;
            ASSERT_TRUE(bg.opaque(x, y)) << "fill centre must be opaque at " << x << "," << y;
        }
    }
    // the fill must carry the window's text colour: white on dark, dark brown on light
    const int fill = luminance(bg.at(bg.w / 2, bg.h / 2));
    // the frame's brightest (light frame) or darkest (dark frame) ring across the top edge
    int frameExtreme = c.darkFill ? 0 : 255;
    for (int y = 0; y < kB; ++y) {
        if (waku.opaque(waku.w / 2, y)) {
            const int l = luminance(waku.at(waku.w / 2, y));
            frameExtreme = c.darkFill ? std::max(frameExtreme, l) : std::min(frameExtreme, l);
        }
    }
    if (c.darkFill) {
        EXPECT_LT(fill, 70) << "white text needs a dark fill";
        EXPECT_GT(frameExtreme, 200) << "the stage-clear frame is light";
    } else {
        EXPECT_GT(fill, 200) << "dark brown text needs a light fill";
        EXPECT_LT(frameExtreme, 70) << "the menu frame is dark brown";
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, WindowParts,
                         testing::Values(WindowCase{"window1", true}, WindowCase{"window3", false}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             return info.param.stem;
                         });

// ---------------------------------------------------------------------------------------------
// The explosion.

TEST(Explosion, GrowsThenFades) {
    std::vector<int> area;
    for (int i = 1; i <= 16; ++i) {
        area.push_back(opaqueCount(image(explosionName(i))));
    }
    const auto peak = std::max_element(area.begin(), area.end());
    EXPECT_GT(peak - area.begin(), 2) << "the burst should swell over the first frames";
    EXPECT_LT(peak - area.begin(), 12) << "and be spent before the end";
    EXPECT_LT(area.front() * 4, *peak);
    EXPECT_LT(area.back() * 10, *peak) << "the last frame is nearly gone";
    // drawn at 128 x 128 over a 128 x 96 car: at its largest it should cover a good part of it
    const Image first = image(explosionName(1));
    EXPECT_GT(*peak, first.w * first.h / 4);
}

// ---------------------------------------------------------------------------------------------
// Sounds.

struct Sound {
    int rate = 0;
    SDL_AudioFormat format = 0;
    int channels = 0;
    std::vector<int> samples;  // first channel
};

Sound loadSound(const std::string& name) {
    Sound s;
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV((kDat / "sound" / name).string().c_str(), &wav, &buf, &len)) {
        ADD_FAILURE() << "cannot load " << name << ": " << SDL_GetError();
        return s;
    }
    s.rate = wav.freq;
    s.format = wav.format;
    s.channels = wav.channels;
    if (wav.format == AUDIO_S16LSB && wav.channels > 0) {
        const std::size_t frames = len / 2 / wav.channels;
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t at = i * 2 * wav.channels;
            s.samples.push_back(static_cast<std::int16_t>(buf[at] | (buf[at + 1] << 8)));
        }
    }
    SDL_FreeWAV(buf);
    return s;
}

struct SoundCase {
    std::string name;
    double minSeconds, maxSeconds;
    bool loops;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class EverySound : public testing::TestWithParam<SoundCase> {};

TEST_P(EverySound, IsCdRatePcmWithHeadroomAndNoClicks) {
    const SoundCase& c = GetParam();
    const Sound s = loadSound(c.name);
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.format, AUDIO_S16LSB);
    EXPECT_TRUE(s.channels == 1 || s.channels == 2);
    ASSERT_GT(s.samples.size(), 2u);
    const double seconds = static_cast<double>(s.samples.size()) / 44100.0;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds) << "longer than the effect needs";
    int peak = 0;
    for (const int v : s.samples) {
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 29204) << "peaks must stay at or under -1 dBFS";
    EXPECT_GT(peak, 8000) << "too quiet to be heard over the others";
    if (!c.loops) {
        // a one-shot starts and ends on silence, so neither end clicks
        EXPECT_LT(std::abs(s.samples.front()), 200);
        EXPECT_LT(std::abs(s.samples.back()), 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, EverySound,
                         testing::Values(SoundCase{"se017-0006.wav", 0.4, 3.0, true},
                                         SoundCase{"get_50.wav", 0.1, 1.0, false},
                                         SoundCase{"bom10.wav", 0.3, 2.0, false}),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                             return info.param.name.substr(0, info.param.name.find_first_of("-_."));
                         });

TEST(Siren, LoopsWithoutAJump) {
    const std::vector<int> s = loadSound("se017-0006.wav").samples;
    ASSERT_GT(s.size(), 4u);
    int steepest = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        steepest = std::max(steepest, std::abs(s[i + 1] - s[i]));
    }
    const int wrap = std::abs(s.front() - s.back());
    // the step from the last sample back to the first is like the steps beside it
    const int beside = std::max(std::abs(s[1] - s[0]), std::abs(s[s.size() - 1] - s[s.size() - 2]));
    EXPECT_LE(wrap, steepest);
    EXPECT_LE(wrap, beside * 3 / 2);
    // and the loop starts on a zero crossing
    EXPECT_LT(std::abs(s.front()), 200);
}

TEST(Siren, HasTwoTones) {
    const std::vector<int> s = loadSound("se017-0006.wav").samples;
    ASSERT_GT(s.size(), 4u);
    // rising zero crossings per second in each half
    const auto pitch = [&s](std::size_t from, std::size_t to) {
        int crossings = 0;
        for (std::size_t i = from; i + 1 < to; ++i) {
            crossings += s[i] < 0 && s[i + 1] >= 0;
        }
        return crossings * 44100.0 / static_cast<double>(to - from);
    };
    const std::size_t half = s.size() / 2;
    const double high = pitch(0, half);
    const double low = pitch(half, s.size());
    EXPECT_GT(std::abs(high - low), 0.1 * std::min(high, low)) << high << " Hz vs " << low << " Hz";
    for (const double f : {high, low}) {
        EXPECT_GT(f, 300.0);
        EXPECT_LT(f, 2000.0);
    }
}

// ---------------------------------------------------------------------------------------------
// The tool itself.

struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& tag) {
        path = fs::temp_directory_path() /
               ("morvane-assets-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult runTool(const fs::path& source, const fs::path& out) {
    const std::string command =
        "'" + kTool + "' '" + source.string() + "' '" + out.string() + "' 2>&1";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return r;
    }
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) {
        r.output += buf.data();
    }
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

TEST(MakeAssets, WritesTheSameBytesOnEveryRun) {
    const TempDir a("run-a");
    const TempDir b("run-b");
    ASSERT_EQ(runTool(kAssets, a.path).exitCode, 0);
    ASSERT_EQ(runTool(kAssets, b.path).exitCode, 0);
    const auto first = readTree(a.path);
    const auto second = readTree(b.path);
    EXPECT_GE(first.size(), 33u) << "28 images, 3 sounds, the icon and the contact sheet";
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        const auto it = second.find(name);
        ASSERT_NE(it, second.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
    }
    EXPECT_TRUE(fs::is_directory(a.path / "dat" / "mask"));
    EXPECT_TRUE(fs::is_directory(a.path / "dat" / "replay"));
}

struct BrokenCase {
    std::string label;
    std::string file;
    std::string from;  // text to replace in the file ("" deletes the file)
    std::string to;
    std::string expected;  // part of the message
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

class BrokenSource : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSource, IsRefusedWithAMessageNamingIt) {
    const BrokenCase& c = GetParam();
    const TempDir dir("broken-" + c.label);
    const fs::path source = dir.path / "assets";
    fs::copy(kAssets, source, fs::copy_options::recursive);
    if (c.from.empty()) {
        fs::remove(source / c.file);
    } else {
        std::ifstream in(source / c.file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << "the case no longer matches " << c.file;
        text.replace(at, c.from.size(), c.to);
        std::ofstream(source / c.file, std::ios::binary | std::ios::trunc) << text;
    }
    const RunResult r = runTool(source, dir.path / "out");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Assets, BrokenSource,
    testing::Values(BrokenCase{"missing", "sedan.pxm", "", "", "cannot open"},
                    BrokenCase{"short_row", "medrover.pxm", "\nrows\n.", "\nrows\n",
                               "characters wide"},
                    BrokenCase{"unknown_colour", "road.txt", "fill paint", "fill paynt",
                               "unknown colour 'paynt'"},
                    BrokenCase{"not_tiling", "road.txt", "dashes paint paint_shade 20 12",
                               "dashes paint paint_shade 20 11", "would not join"},
                    BrokenCase{"siren_not_whole_cycles", "siren.txt", "tone 960", "tone 961",
                               "whole number of cycles"},
                    BrokenCase{"too_loud", "boom.txt", "peak_db -1.5", "peak_db -0.5", "-1 dBFS"},
                    BrokenCase{"typo", "window3.txt", "fill_inset 2", "fill_inset 2\nfill_inest 3",
                               "unknown setting 'fill_inest'"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.label; });

}  // namespace
