/*
 * Checks the assertion macros, the degree conversion, the random generator and the mixing of
 * seeds. The generator tests mostly run two CRandom objects, or one object and a reference engine,
 * side by side and compare their outputs. They treat the draw count as a position in the stream: a
 * seed and a count together are enough to return to the same place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "os/Process.h"
#include "util/Define.h"

namespace {

// Takes a plain function pointer, so only lambdas without captures fit. If nothing is thrown, the
// fallback text makes the caller's comparison fail readably; exceptions other than CError pass
// through.
std::string fMessageOf(void (*action)()) {
    try {
        action();
    } catch (const CError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(AssertTest, NamesFileWithoutFoldersAndLine) {
    // The assertion must stay on the line directly after this one, or the expected number is
    // wrong.
    const int line = __LINE__ + 1;
    const std::string message = fMessageOf([] { MORVANE_ASSERT_MSG(1 + 1 == 3, "Dummy"); });
    EXPECT_EQ(message, "DefineTest.cpp:" + std::to_string(line) + ": Dummy");
    EXPECT_NE(fMessageOf([] { MORVANE_ASSERT(2 < 1); }).find("2 < 1"), std::string::npos);
    EXPECT_NO_THROW(MORVANE_ASSERT(1 < 2));
}

TEST(AssertTest, IndexOutsideZeroToSizeStops) {
    struct Case {
        long long index, size;
        bool fails;
    };
    // Valid indexes run from 0 to size - 1: with size 6, index 5 passes and 6 fails. Size 0 has no
    // valid index, so even 0 fails.
    const Case cases[] = {{0, 1, false}, {5, 6, false}, {6, 6, true},
                          {-1, 6, true}, {0, 0, true},  {7, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.fails) {
            EXPECT_THROW(MORVANE_CHECK_INDEX(c.index, c.size), CError);
        } else {
            EXPECT_NO_THROW(MORVANE_CHECK_INDEX(c.index, c.size));
        }
    }
}

TEST(DegToRadTest, TakesPiAsSixDecimalsMultiplyingFirst) {
    for (double degrees : {0.0, 1.0, 45.0, 90.0, -30.0, 180.0, 359.0, 1234.5}) {
        SCOPED_TRACE(degrees);
        // Bit-exact: sprite angles in a replay must match the recorded game.
        EXPECT_EQ(fDegToRad(degrees), (degrees * 3.141592) / 180.0);
    }
    EXPECT_NEAR(fDegToRad(180.0), 3.141592, 1e-15);
    // The true pi is about 6.5e-7 larger than 3.141592, so this fails if the conversion is
    // switched to full precision.
    EXPECT_GT(std::abs(fDegToRad(180.0) - std::numbers::pi), 6e-7);
}

// Hands out scripted engine outputs so the signed reading can be checked.
class CScriptedRandom : public CRandom {
public:
    // The base class needs some seed, but it has no effect here because fNext is overridden.
    explicit CScriptedRandom(uint32_t output) : CRandom(1), output(output) {}
    uint32_t fNext() override { return output; }

private:
    uint32_t output;
};

TEST(RandomTest, EngineOutputReadAsSignedMagnitude) {
    struct Case {
        uint32_t output;
        int32_t min, max, expected;
    };
    // The expected value is min + |output read as int32_t| % (max - min + 1). For 12345 in -5..5
    // the span is 11 and the remainder 3, which gives -2. For the full range the span is 2^32, so
    // both the span and the magnitude 2^31 need more than 32 bits.
    const Case cases[] = {
        {0xFFFFFFFFu, 0, 9, 1},  // -1: magnitude 1
        {0xFFFFFFFFu, 10, 20, 11},
        {0x80000000u, 0, 9, 8},  // magnitude 2^31 = 2147483648
        {0x7FFFFFFFu, 0, 9, 7},
        {0xFFFFFFF6u, 0, 9, 0},  // -10
        {12345u, -5, 5, -5 + 12345 % 11},
        {0x80000000u, INT32_MIN, INT32_MAX, 0},  // the full range does not overflow
        {0xFFFFFFFFu, INT32_MIN, INT32_MAX, INT32_MIN + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        CScriptedRandom random(c.output);
        EXPECT_EQ(random.fGetRange(c.min, c.max), c.expected);
    }
}

TEST(RandomTest, ReferenceSequenceOfTheStandardEngine) {
    CRandom random(5489);
    uint32_t last = 0;
    for (int i = 0; i < 10000; ++i) last = random.fNext();
    // The C++ standard fixes this value as the 10000th output of std::mt19937 with its default
    // seed 5489, so the check holds on any platform.
    EXPECT_EQ(last, 4123659995u);
    EXPECT_EQ(random.fGetDrawCount(), 10000);
    EXPECT_EQ(random.fGetSeed(), 5489);
}

TEST(RandomTest, NegativeSeedIsUsedByItsBits) {
    CRandom negative(-1);
    std::mt19937 reference(0xFFFFFFFFu);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(negative.fNext(), reference());
    EXPECT_EQ(negative.fGetSeed(), -1);
}

TEST(RandomTest, SameSeedSameRanges) {
    CRandom a(20240601);
    CRandom b(20240601);
    for (int i = 0; i < 500; ++i) {
        // The lower bound runs from -3 to 3 and the width from 0 to 39. Width 0 is a single value
        // that draws nothing, so the equal draw counts below cover that case too.
        const int32_t lo = i % 7 - 3;
        const int32_t hi = lo + i % 40;
        ASSERT_EQ(a.fGetRange(lo, hi), b.fGetRange(lo, hi)) << i;
    }
    EXPECT_EQ(a.fGetDrawCount(), b.fGetDrawCount());
}

TEST(RandomTest, RangesStayInBoundsAndReachBothEnds) {
    CRandom random(77);
    std::set<int32_t> small, wide;
    for (int i = 0; i < 2000; ++i) {
        const int32_t bit = random.fGetRange(0, 1);
        ASSERT_TRUE(bit == 0 || bit == 1);
        small.insert(bit);
        const int32_t v = random.fGetRange(15, 30);
        ASSERT_GE(v, 15);
        ASSERT_LE(v, 30);
        wide.insert(v);
    }
    EXPECT_EQ(small.size(), 2u);
    // Both ends are inclusive, so 15..30 has 16 values.
    EXPECT_EQ(wide.size(), 16u);
}

TEST(RandomTest, EmptyRangeDrawsNothing) {
    CRandom touched(99);
    CRandom untouched(99);
    EXPECT_EQ(touched.fGetRange(3, 3), 3);
    EXPECT_EQ(touched.fGetRange(-8, -8), -8);
    EXPECT_EQ(touched.fGetDrawCount(), 0);
    // Had the single-value ranges used up engine output, touched would now be ahead of untouched
    // in the same stream.
    EXPECT_EQ(touched.fGetRange(0, 1000), untouched.fGetRange(0, 1000));
    EXPECT_EQ(touched.fGetDrawCount(), 1);
}

TEST(RandomTest, MinAboveMaxIsABrokenRule) {
    CRandom random(1);
    EXPECT_THROW(random.fGetRange(5, 4), CError);
    // The bounds are checked before drawing, so a refused call does not shift the stream.
    EXPECT_EQ(random.fGetDrawCount(), 0);
}

TEST(RandomTest, RestoreDrawCountReturnsToAPlaceInTheStream) {
    CRandom random(4242);
    std::vector<uint32_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(random.fNext());

    // Restoring the current count must change nothing: the next output is still the 21st, as the
    // fresh generator confirms. The later calls go back from 21 to 0 and then forward from 1 to 7,
    // so both directions are covered.
    random.fRestoreDrawCount(random.fGetDrawCount());
    const uint32_t after20 = random.fNext();
    CRandom fresh(4242);
    for (int i = 0; i < 20; ++i) fresh.fNext();
    EXPECT_EQ(after20, fresh.fNext());

    random.fRestoreDrawCount(0);
    EXPECT_EQ(random.fGetDrawCount(), 0);
    EXPECT_EQ(random.fNext(), first[0]);

    random.fRestoreDrawCount(7);
    EXPECT_EQ(random.fGetDrawCount(), 7);
    // A count of 7 means seven outputs are used up, so the next one is the eighth, first[7].
    EXPECT_EQ(random.fNext(), first[7]);
    EXPECT_EQ(random.fGetDrawCount(), 8);
}

TEST(RandomTest, UnpredictableSeedMixesPidClockCounterAndSystemNoise) {
    // Without noise the mix is the plain pid ^ ms ^ counter.
    EXPECT_EQ(static_cast<uint32_t>(fMixSeed(0x1234, 0xABCD0000u, 7, 0)),
              0x1234u ^ 0xABCD0000u ^ 7u);
    // Two games that start in the same moment, in processes whose ids and clocks cancel
    // out: the plain mix gives both the same seed (the same traffic); the system's
    // random source tells them apart.
    const uint32_t ms = 0x5F3A1C00u;
    // 4242 ^ 4243 is 1, so the clocks differ in one bit only, and that bit cancels the difference
    // between the two ids.
    const uint32_t otherMs = ms ^ 4242u ^ 4243u;
    EXPECT_EQ(fMixSeed(4242, ms, 1, 0), fMixSeed(4243, otherMs, 1, 0));
    uint64_t noise[2] = {};
    ASSERT_TRUE(os::fSystemRandom(noise, sizeof noise));
    EXPECT_NE(fMixSeed(4242, ms, 1, noise[0]), fMixSeed(4243, otherMs, 1, noise[1]));
    // Every bit of the noise reaches the seed: both halves fold in.
    EXPECT_NE(fMixSeed(1, 2, 3, 1ull << 40), fMixSeed(1, 2, 3, 0));
    EXPECT_NE(fMixSeed(1, 2, 3, 1ull << 7), fMixSeed(1, 2, 3, 0));

    // The seeds one process draws in a burst (mostly within one millisecond) all differ.
    std::set<int32_t> seeds;
    for (int i = 0; i < 64; ++i) seeds.insert(fMakeUnpredictableSeed());
    EXPECT_EQ(seeds.size(), 64u);

    // A default-constructed generator picks its own seed; fGetSeed must return the one really
    // used, or a replay could not repeat the game.
    CRandom fresh;
    CRandom replay(fresh.fGetSeed());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fresh.fGetRange(0, 1000), replay.fGetRange(0, 1000));
}

}  // namespace
