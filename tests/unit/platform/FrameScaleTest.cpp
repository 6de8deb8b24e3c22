#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/FrameScale.h"
#include "platform/PixelRows.h"
#include "platform/Simd.h"

namespace {

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Picture noise(int w, int h, uint32_t seed) {
    Picture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    std::mt19937 random(seed);
    for (uint32_t& v : p.px) v = random() & 0x00FFFFFFu;
    return p;
}

// What the scaler stands for, worked out the long way in floating point: the frame
// blown up `blowUp` times with hard edges, then sampled bilinearly between pixel
// centres, clamped at the edges (blowUp 0: the nearest pixel of a whole multiple).
Picture reference(const Picture& from, int toW, int toH, int blowUp) {
    Picture out{toW, toH, std::vector<uint32_t>(static_cast<size_t>(toW) * toH)};
    if (blowUp == 0) {
        for (int y = 0; y < toH; ++y)
            for (int x = 0; x < toW; ++x)
                out.px[static_cast<size_t>(y) * toW + x] =
                    from.at(x / (toW / from.w), y / (toH / from.h));
        return out;
    }
    const int bigW = from.w * blowUp;
    const int bigH = from.h * blowUp;
    auto sample = [&](int x, int big, int to, int& i0, int& i1, double& f) {
        const double u = std::clamp((x + 0.5) * big / to - 0.5, 0.0, big - 1.0);
        const int j0 = static_cast<int>(std::floor(u));
        i0 = j0 / blowUp;
        i1 = std::min(j0 + 1, big - 1) / blowUp;
        f = u - j0;
    };
    for (int y = 0; y < toH; ++y) {
        int y0, y1;
        double fy;
        sample(y, bigH, toH, y0, y1, fy);
        for (int x = 0; x < toW; ++x) {
            int x0, x1;
            double fx;
            sample(x, bigW, toW, x0, x1, fx);
            uint32_t v = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                auto c = [&](int px, int py) { return (from.at(px, py) >> shift) & 0xFF; };
                const double top = c(x0, y0) * (1 - fx) + c(x1, y0) * fx;
                const double bottom = c(x0, y1) * (1 - fx) + c(x1, y1) * fx;
                v |= static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
            }
            out.px[static_cast<size_t>(y) * toW + x] = v;
        }
    }
    return out;
}

// The largest difference of any colour channel between the two pictures.
int worstChannel(const Picture& a, const Picture& b) {
    int worst = 0;
    for (size_t i = 0; i < a.px.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a.px[i] >> shift) & 0xFF) -
                          static_cast<int>((b.px[i] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(d));
        }
    }
    return worst;
}

// The scaler's picture, drawn into the middle of a larger window whose other pixels
// must stay as they were.
Picture scaled(CFrameScaler& scaler, const Picture& from, int toW, int toH, int blowUp,
               bool& outsideKept) {
    constexpr int kMargin = 3;
    constexpr uint32_t kUntouched = 0xAB000000u;
    const int pitch = toW + 2 * kMargin + 1;
    std::vector<uint32_t> window(static_cast<size_t>(pitch) * (toH + 2 * kMargin), kUntouched);
    scaler.fPlan(from.w, from.h, toW, toH, blowUp);
    scaler.fScale(from.px.data(), from.w, window.data() + kMargin * pitch + kMargin, pitch);
    Picture out{toW, toH, std::vector<uint32_t>(static_cast<size_t>(toW) * toH)};
    size_t untouched = 0;
    for (int y = 0; y < toH + 2 * kMargin; ++y) {
        for (int x = 0; x < pitch; ++x) {
            const uint32_t v = window[static_cast<size_t>(y) * pitch + x];
            const bool inside =
                x >= kMargin && x < kMargin + toW && y >= kMargin && y < kMargin + toH;
            if (inside) {
                out.px[static_cast<size_t>(y - kMargin) * toW + (x - kMargin)] = v;
            } else if (v == kUntouched) {
                ++untouched;
            }
        }
    }
    outsideKept = untouched == window.size() - out.px.size();
    return out;
}

TEST(FrameScaleTest, MatchesTheBlownUpBilinearPictureWithinRounding) {
    struct Case {
        int fromW, fromH, toW, toH, blowUp;
        int tolerance;  // 0: exact
    };
    const Case cases[] = {
        // Whole multiples: each pixel repeated, exactly (1x, the paired and the general path).
        {640, 480, 640, 480, 0, 0},
        {640, 480, 1280, 960, 0, 0},
        {64, 48, 320, 240, 0, 0},
        {9, 7, 27, 21, 0, 0},
        // "sharp" at the window sizes a player gets, and "smooth" up and down.
        {640, 480, 900, 675, 2, 4},
        {640, 480, 1279, 959, 2, 4},
        {640, 480, 1440, 1080, 3, 4},
        {640, 480, 900, 675, 1, 4},
        {640, 480, 320, 240, 1, 4},
        // Odd sizes, where the edges' clamping shows.
        {7, 5, 23, 17, 4, 4},
        {7, 5, 23, 17, 1, 4},
        {5, 3, 4, 2, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromW) + "x" + std::to_string(c.fromH) + " -> " +
                     std::to_string(c.toW) + "x" + std::to_string(c.toH) + " blow-up " +
                     std::to_string(c.blowUp));
        const Picture from = noise(c.fromW, c.fromH, static_cast<uint32_t>(c.toW * 31 + c.blowUp));
        CFrameScaler scaler;
        bool outsideKept = false;
        const Picture got = scaled(scaler, from, c.toW, c.toH, c.blowUp, outsideKept);
        EXPECT_TRUE(outsideKept) << "wrote outside the picture";
        EXPECT_LE(worstChannel(got, reference(from, c.toW, c.toH, c.blowUp)), c.tolerance);
    }
}

// Every vector level this processor runs, the baseline first; the level in use is back
// to the best afterwards.
std::vector<ESimd> levels() {
    std::vector<ESimd> out = {ESimd::Sse2};
    if (fSimdBest() == ESimd::Avx2) out.push_back(ESimd::Avx2);
    return out;
}

struct SimdReset {
    ~SimdReset() { fSimdUse(fSimdBest()); }
};

TEST(FrameScaleTest, EveryVectorLevelScalesToTheSamePixels) {
    if (levels().size() < 2) GTEST_SKIP() << "this processor has only the baseline";
    SimdReset reset;
    struct Case {
        int fromW, fromH, toW, toH, blowUp;
    };
    // Enlarging (the wide path's groups), shrinking (its fallback), sizes that leave a
    // part of a group at a row's end, and a frame narrower than a group.
    const Case cases[] = {{640, 480, 1440, 1080, 3}, {640, 480, 1440, 1080, 1},
                          {640, 480, 1279, 959, 2},  {640, 480, 1283, 962, 1},
                          {640, 480, 320, 240, 1},   {640, 480, 1280, 960, 0},
                          {13, 9, 101, 70, 1},       {7, 5, 23, 17, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toW) + "x" + std::to_string(c.toH) + " blow-up " +
                     std::to_string(c.blowUp));
        const Picture from = noise(c.fromW, c.fromH, static_cast<uint32_t>(c.toH + c.blowUp));
        std::vector<Picture> got;
        for (ESimd level : levels()) {
            fSimdUse(level);
            CFrameScaler scaler;
            bool kept = false;
            got.push_back(scaled(scaler, from, c.toW, c.toH, c.blowUp, kept));
            EXPECT_TRUE(kept);
        }
        EXPECT_EQ(got.front().px, got.back().px);
    }
}

TEST(PixelRowsTest, EveryLevelCopiesAndBlendsRowsAsThePixelFormulaDoes) {
    SimdReset reset;
    const Picture rows = noise(67, 2, 9);
    const uint32_t* a = rows.px.data();
    const uint32_t* b = a + 67;
    // Counts around each level's step, from odd starting pixels, weights at both ends.
    for (ESimd level : levels()) {
        fSimdUse(level);
        for (int start : {0, 1, 3}) {
            for (int count : {0, 1, 4, 7, 8, 9, 17, 64}) {
                for (uint32_t w : {0u, 1u, 128u, 255u}) {
                    std::vector<uint32_t> out(static_cast<size_t>(count) + 1, 0xDEADBEEF);
                    fLerpRows(a + start, b + start, w, out.data(), count);
                    for (int i = 0; i < count; ++i) {
                        ASSERT_EQ(out[static_cast<size_t>(i)],
                                  fLerpPixel(a[start + i], b[start + i], w))
                            << "level " << static_cast<int>(level) << " count " << count << " w "
                            << w;
                    }
                    EXPECT_EQ(out.back(), 0xDEADBEEF) << "wrote past the row";
                }
                std::vector<uint32_t> copy(static_cast<size_t>(count) + 1, 0xDEADBEEF);
                fCopyRow(a + start, count, copy.data());
                EXPECT_TRUE(std::equal(copy.begin(), copy.end() - 1, a + start));
                EXPECT_EQ(copy.back(), 0xDEADBEEF);
            }
        }
    }
}

// A frame whose rows partly repeat the last one's, scaled into the picture of the last:
// the picture rows made only from repeated rows (below the first `always`) are left as
// they were, and the picture is the new frame's all the same.
TEST(FrameScaleTest, RowsAsTheyWereAreNotScaledAgain) {
    constexpr uint32_t kPoison = 0xAB123456u;
    struct Case {
        int toW, toH, blowUp, always;
    };
    const Case cases[] = {{128, 96, 0, 0}, {100, 75, 1, 20}, {144, 108, 3, 0}, {144, 108, 3, 107}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toW) + "x" + std::to_string(c.toH) + " blow-up " +
                     std::to_string(c.blowUp));
        const Picture before = noise(64, 48, 5);
        Picture now = before;
        const Picture other = noise(64, 48, 6);
        for (int y = 20; y < 27; ++y) {
            std::copy_n(other.px.begin() + y * 64, 64, now.px.begin() + y * 64);
        }
        std::vector<uint8_t> same(48, 1);
        std::fill(same.begin() + 20, same.begin() + 27, 0);
        CFrameScaler scaler;
        scaler.fPlan(64, 48, c.toW, c.toH, c.blowUp);
        std::vector<uint32_t> picture(static_cast<size_t>(c.toW) * c.toH);
        scaler.fScale(before.px.data(), 64, picture.data(), c.toW);
        // Where rows are to be left alone they keep what is there, here a mark.
        const std::vector<SScaleTap> down = fPlanScaleAxis(48, c.toH, c.blowUp);
        std::vector<bool> left(static_cast<size_t>(c.toH));
        for (int y = 0; y < c.toH; ++y) {
            const SScaleTap& t = down[static_cast<size_t>(y)];
            left[static_cast<size_t>(y)] = y >= c.always && same[static_cast<size_t>(t.first)] &&
                                           same[static_cast<size_t>(t.second)];
        }
        CFrameScaler fresh;
        bool kept = false;
        const Picture want = scaled(fresh, now, c.toW, c.toH, c.blowUp, kept);
        std::vector<uint32_t> marked = picture;
        for (int y = 0; y < c.toH; ++y) {
            if (left[static_cast<size_t>(y)])
                std::fill_n(marked.begin() + y * c.toW, c.toW, kPoison);
        }
        scaler.fScale(now.px.data(), 64, marked.data(), c.toW, &same, c.always);
        scaler.fScale(now.px.data(), 64, picture.data(), c.toW, &same, c.always);
        EXPECT_EQ(picture, want.px);
        int leftAlone = 0;
        for (int y = 0; y < c.toH; ++y) {
            const auto row = marked.begin() + y * c.toW;
            if (left[static_cast<size_t>(y)]) {
                leftAlone += std::all_of(row, row + c.toW, [](uint32_t v) { return v == kPoison; });
            } else {
                EXPECT_TRUE(std::equal(row, row + c.toW, want.px.begin() + y * c.toW)) << y;
            }
        }
        EXPECT_EQ(leftAlone, std::count(left.begin(), left.end(), true));
        EXPECT_GT(leftAlone, 0);
        EXPECT_LT(leftAlone, c.toH);
    }
}

TEST(FrameScaleTest, APlainColourStaysThatColourAndSharpBlendsOnlyAtEdges) {
    Picture flat{64, 48, std::vector<uint32_t>(64 * 48, 0x00C08040u)};
    CFrameScaler scaler;
    bool kept = false;
    for (int blowUp : {1, 2, 3}) {
        const Picture got = scaled(scaler, flat, 100, 75, blowUp, kept);
        EXPECT_TRUE(
            std::all_of(got.px.begin(), got.px.end(), [](uint32_t v) { return v == 0x00C08040u; }))
            << "blow-up " << blowUp;
    }
    // Sharp at 1.4x: a blended pixel lies across one edge between two frame pixels, and
    // no edge gets more than one.
    const std::vector<SScaleTap> taps = fPlanScaleAxis(640, 900, 2);
    std::vector<int> blendsAtEdge(640, 0);
    for (const SScaleTap& t : taps) {
        if (t.weight == 0) continue;
        EXPECT_EQ(t.second, t.first + 1);
        ++blendsAtEdge[static_cast<size_t>(t.first)];
    }
    EXPECT_LE(*std::max_element(blendsAtEdge.begin(), blendsAtEdge.end()), 1);
    EXPECT_GT(std::count(blendsAtEdge.begin(), blendsAtEdge.end(), 1), 0);
}

TEST(FrameScaleTest, EachFrameIsScaledAfreshThroughTheSameScaler) {
    // The scaler keeps scaled rows between calls; a new frame must not show the last one.
    CFrameScaler scaler;
    bool kept = false;
    struct Size {
        int w, h, blowUp;
    };
    for (const Size& to : {Size{128, 96, 0}, Size{100, 75, 2}}) {
        const Picture first = noise(64, 48, 1);
        const Picture second = noise(64, 48, 2);
        scaled(scaler, first, to.w, to.h, to.blowUp, kept);
        CFrameScaler fresh;
        EXPECT_EQ(scaled(scaler, second, to.w, to.h, to.blowUp, kept).px,
                  scaled(fresh, second, to.w, to.h, to.blowUp, kept).px)
            << to.w << "x" << to.h;
    }
}

}  // namespace
