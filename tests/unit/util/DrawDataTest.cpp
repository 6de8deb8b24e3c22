// Sprites: animation timing, the three draw paths with their exact platform calls,
// opacity, sizes and the sharing of frame objects between copies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "util/CDrawData.h"
#include "util/Define.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// These handles also appear as the image argument in the expected call strings below.
constexpr int kImage = 5;       // 64 x 48
constexpr int kSmallImage = 6;  // 32 x 32

class DrawDataTest : public ::testing::Test {
protected:
    // The fake platform is reached through free functions and keeps its sizes and recorded calls
    // between tests, so it is reset on both sides of each test.
    void SetUp() override {
        fake::reset();
        fake::setGraphSize(kImage, 64, 48);
        fake::setGraphSize(kSmallImage, 32, 32);
    }
    void TearDown() override { fake::reset(); }
};

// --- Animation timing -------------------------------------------------------------

struct FrameRun {
    int index;  // the frame index after each of the next `calls` updates
    int calls;
};

// One timeline. The runs follow one another without a gap, and finishedFromCall counts updates
// from 1 across all of them.
struct AnimationCase {
    const char* name;
    int frameCount;
    int interval;
    int divisor;
    bool loop;
    std::vector<FrameRun> runs;
    int finishedFromCall;  // 0: never finishes within the runs
};
// GoogleTest finds this overload by argument lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.name; }

// A frame stays for interval + 1 updates, because the counter must exceed the interval before the
// index moves. With interval 2, updates 1 and 2 show frame 0 and update 3 brings frame 1. Without
// looping, the last frame stays and the sprite finishes when the next move would be due: two
// frames at interval 2 move at update 3 and finish at update 6.
const AnimationCase kAnimationCases[] = {
    // Frame 0 up to call 32, frame 1 for calls 33..65, frame 0 again from call 66.
    {"interval32Loops", 2, 32, 1, true, {{0, 32}, {1, 33}, {0, 33}, {1, 3}}, 0},
    {"interval0NoLoopFinishesOnLast", 3, 0, 1, false, {{1, 1}, {2, 20}}, 3},
    {"interval2LastsThreeCalls", 2, 2, 1, false, {{0, 2}, {1, 10}}, 6},
    // 6 / 4 truncates to 1: the same timing as interval 1.
    {"divisorTruncates", 3, 6, 4, true, {{0, 1}, {1, 2}, {2, 2}, {0, 2}, {1, 2}}, 0},
    {"interval1Reference", 3, 1, 1, true, {{0, 1}, {1, 2}, {2, 2}, {0, 2}, {1, 2}}, 0},
    {"singleFrameNoLoop", 1, 0, 1, false, {{0, 5}}, 1},
    {"negativeIntervalIsOff", 2, -1, 1, true, {{0, 100}}, 0},
    // The last index of an empty list is huge (unsigned), so the index keeps rising.
    {"emptyListKeepsAdvancing", 0, 0, 1, false, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 0},
};

class AnimationTest : public DrawDataTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(AnimationTest, FollowsTheTimeline) {
    const AnimationCase& c = GetParam();
    CDrawData d;
    for (int i = 0; i < c.frameCount; ++i) d.fAddFrame(kImage);
    d.fSetFrameInterval(c.interval);
    d.fSetIntervalDivisor(c.divisor);
    d.fSetLoop(c.loop);
    int call = 0;
    for (const FrameRun& run : c.runs) {
        for (int i = 0; i < run.calls; ++i) {
            d.fUpdateAnimation();
            ++call;
            // ASSERT stops at the first wrong update; after one slip the following updates would
            // mostly fail as well and bury the cause.
            ASSERT_EQ(d.fGetFrameIndex(), run.index) << "after call " << call;
            const bool finished = c.finishedFromCall != 0 && call >= c.finishedFromCall;
            ASSERT_EQ(d.fIsFinished(), finished) << "after call " << call;
        }
    }
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Timelines, AnimationTest, ::testing::ValuesIn(kAnimationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawDataTest, StillSpriteNeverChangesFrame) {
    const DrawDataPtr d = CDrawData::fCreateDrawData(kImage);
    for (int i = 0; i < 500; ++i) d->fUpdateAnimation();
    EXPECT_EQ(d->fGetFrameCount(), 1);
    EXPECT_EQ(d->fGetFrameIndex(), 0);
    // A looping single frame would also stay at index 0; the counter staying at 0 shows that the
    // animation is not running at all.
    EXPECT_EQ(d->fGetFrameCounter(), 0);
    EXPECT_EQ(d->fGetCurrentImage(), kImage);
    EXPECT_FALSE(d->fIsFinished());
}

TEST_F(DrawDataTest, FactoryRefusesTheFailureHandle) {
    // The error is caught by hand so that its text can be checked too; FAIL covers the case where
    // nothing is thrown.
    try {
        CDrawData::fCreateDrawData(-1);
        FAIL() << "no error";
    } catch (const CError& e) {
        EXPECT_THAT(e.what(), HasSubstr("CDrawData"));
    }
}

TEST_F(DrawDataTest, ResetRewindsAndRestoresAlphaButKeepsFinished) {
    CDrawData d;
    d.fAddFrame(kImage);
    d.fAddFrame(kSmallImage);
    d.fSetLoop(false);
    d.fSetAlpha(10);
    // Interval and divisor keep their defaults here, and five updates are enough to play both
    // frames to the end.
    for (int i = 0; i < 5; ++i) d.fUpdateAnimation();
    ASSERT_TRUE(d.fIsFinished());
    // Because the finished state survives, a reset alone does not replay a sprite that has run
    // out: it goes back to frame 0 and stays there.
    d.fResetAnimation();
    EXPECT_EQ(d.fGetFrameIndex(), 0);
    EXPECT_EQ(d.fGetFrameCounter(), 0);
    EXPECT_EQ(d.fGetAlpha(), 255);
    EXPECT_TRUE(d.fIsFinished());
    d.fUpdateAnimation();  // finished: nothing moves any more
    EXPECT_EQ(d.fGetFrameIndex(), 0);
}

// --- Drawing ------------------------------------------------------------------------

struct DrawCase {
    const char* name;
    // Runs on a sprite that already holds kImage as frame 0, so a case that needs a different
    // first frame must clear the list.
    std::function<void(CDrawData&)> setup;
    double x;
    double y;
    // The complete list of platform calls in order; an extra, missing or reordered call fails the
    // case.
    std::vector<std::string> expected;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

// The arguments of DrawGraph are x, y, image handle and colour key flag. Coordinates are cut
// toward zero, so -3.7 becomes -3, where rounding down would give -4. Offsets are added first:
// -0.5 + 3 = 2.5 gives 2, while cutting -0.5 to 0 beforehand would give 3.
const DrawCase kDrawCases[] = {
    {"plainTruncatesTowardZero", [](CDrawData&) {}, 10.7, -3.7, {"DrawGraph(10,-3,5,1)"}},
    {"plainSmallNegatives", [](CDrawData&) {}, -0.5, -1.9, {"DrawGraph(0,-1,5,1)"}},
    {"offsetAddedBeforeTruncation",
     [](CDrawData& d) { d.fSetOffset(3, 1); },
     -0.5,
     -2.5,
     {"DrawGraph(2,-1,5,1)"}},
    {"frameOffsetAndSpriteOffset",
     [](CDrawData& d) {
         // Without this the offset-free frame added by the test would stay current. Both offsets
         // then add up: 4 + 1 = 5 and -6 + 1 = -5.
         d.fClearFrames();
         d.fAddFrameWithOffset(kImage, fNewPointI(4, -6));
         d.fSetOffset(1, 1);
     },
     0.0,
     0.0,
     {"DrawGraph(5,-5,5,1)"}},
    {"noColourKey",
     [](CDrawData& d) { d.fSetTransFlag(false); },
     10.7,
     -3.7,
     {"DrawGraph(10,-3,5,0)"}},
    // 10.5 + 100 = 110.5 and -3.5 + 50 = 46.5: summing truncated values would give 47.
    {"stretchEdgesSummedInDouble",
     [](CDrawData& d) { d.fSetSize(100, 50); },
     10.5,
     -3.5,
     {"DrawExtendGraph(10,-3,110,46,5,1)"}},
    {"translucentAlmostOpaque",
     [](CDrawData& d) { d.fSetAlpha(254.9); },
     10.7,
     -3.7,
     {"SetDrawBlendMode(1,254)", "DrawGraph(10,-3,5,1)", "SetDrawBlendMode(0,0)"}},
    {"translucentStretchedInvisible",
     [](CDrawData& d) {
         // Alpha is clamped to 0, yet the sprite is still drawn. The size equals that of the
         // image, but fSetSize selects the stretched path whatever the numbers: the right edge is
         // -1.5 + 64 = 62.5, cut to 62.
         d.fSetAlpha(-20);
         d.fSetSize(64, 48);
     },
     -1.5,
     2.5,
     {"SetDrawBlendMode(1,0)", "DrawExtendGraph(-1,2,62,50,5,1)", "SetDrawBlendMode(0,0)"}},
    {"rotatedBlendsEvenWhenOpaque",
     [](CDrawData& d) {
         // 90 degrees is 90 * 3.141592 / 180 = 1.570796, which the recorded call shows as 1.5708.
         // Unlike the plain path, this one sets the blend mode even at alpha 255 and puts it back
         // afterwards.
         d.fSetRotationEnabled(true);
         d.fSetAngle(90);
     },
     -10.9,
     20.9,
     {"SetDrawBlendMode(1,255)", "DrawRotaGraph(-10,20,1,1.5708,5,1,0)", "SetDrawBlendMode(0,0)"}},
    {"rotatedTranslucent",
     [](CDrawData& d) {
         d.fSetRotationEnabled(true);
         d.fSetAngle(-45);
         d.fSetAlpha(100.8);
     },
     10.7,
     -3.7,
     {"SetDrawBlendMode(1,100)", "DrawRotaGraph(10,-3,1,-0.785398,5,1,0)",
      "SetDrawBlendMode(0,0)"}},
    {"scaleAloneTakesRotatedPath",
     [](CDrawData& d) { d.fSetScale(2.0); },
     10.7,
     -3.7,
     {"SetDrawBlendMode(1,255)", "DrawRotaGraph(10,-3,2,0,5,1,0)", "SetDrawBlendMode(0,0)"}},
    // Width 128 over an image 64 wide: scale 2.0, whatever scale and height say.
    {"stretchedRotationScalesByWidth",
     [](CDrawData& d) {
         // The image is measured during the draw, after the blend mode is set, so moving or
         // caching that GetGraphSize call would change the expected list.
         d.fSetRotationEnabled(true);
         d.fSetScale(3.0);
         d.fSetSize(128, 10);
     },
     10.7,
     -3.7,
     {"SetDrawBlendMode(1,255)", "GetGraphSize(5)", "DrawRotaGraph(10,-3,2,0,5,1,0)",
      "SetDrawBlendMode(0,0)"}},
    // The width ratio is taken from frame 0 even while frame 1 (32 wide) is shown.
    {"stretchedRotationMeasuresFrameZero",
     [](CDrawData& d) {
         // One update at interval 0 moves to frame 1, so handle 6 is drawn. The scale of 1.5 only
         // selects the rotated path; the value used is 128 / 64 = 2, where measuring the shown
         // frame would give 128 / 32 = 4.
         d.fAddFrame(kSmallImage);
         d.fSetFrameInterval(0);
         d.fUpdateAnimation();
         d.fSetScale(1.5);
         d.fSetSize(128, 0);
     },
     0.0,
     0.0,
     {"SetDrawBlendMode(1,255)", "GetGraphSize(5)", "DrawRotaGraph(0,0,2,0,6,1,0)",
      "SetDrawBlendMode(0,0)"}},
};

class DrawTest : public DrawDataTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawTest, MakesExactlyTheseCalls) {
    const DrawCase& c = GetParam();
    CDrawData d;
    d.fAddFrame(kImage);
    c.setup(d);
    // Drops calls recorded while the sprite was set up, so that only those made by fDraw are
    // compared.
    fake::clearCalls();
    d.fDraw(CPointT<double>(c.x, c.y));
    EXPECT_EQ(fake::calls(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, DrawTest, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawDataTest, NaNScaleCountsAsScaled) {
    CDrawData d;
    d.fAddFrame(kImage);
    // NaN compares unequal to every number, 1 included, so the sprite takes the rotated path.
    d.fSetScale(std::numeric_limits<double>::quiet_NaN());
    fake::clearCalls();
    d.fDraw(CPointT<double>(1, 2));
    const std::vector<std::string>& calls = fake::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "SetDrawBlendMode(1,255)");
    // Only the start is compared, because the text form of NaN differs between standard libraries.
    EXPECT_THAT(calls[1], ::testing::StartsWith("DrawRotaGraph(1,2,"));
    EXPECT_EQ(calls[2], "SetDrawBlendMode(0,0)");
}

TEST_F(DrawDataTest, SharedFrameOffsetMovesEverySpriteThatHoldsIt) {
    const PointI offset = fNewPointI(0, 0);
    CDrawData d;
    d.fAddFrameWithOffset(kImage, offset);
    const DrawDataPtr copy = d.fClone();
    // The point is changed after cloning and still moves the clone, since both sprites hold the
    // same object: x becomes 1 + 7 = 8. Change a shared offset only if every holder should move.
    offset->fSetX(7);
    EXPECT_EQ(d.fGetCurrentFrameOffset(), offset);
    fake::clearCalls();
    copy->fDraw(CPointT<double>(1, 1));
    EXPECT_THAT(fake::calls(), ElementsAre("DrawGraph(8,1,5,1)"));
}

// --- Opacity and sizes ------------------------------------------------------------

TEST_F(DrawDataTest, AlphaIsClampedAndTruncated) {
    // The value is limited to 0..255 and its fraction dropped when read, so 254.9 gives 254, where
    // rounding would give 255.
    const struct {
        double set;
        int get;
    } cases[] = {{300, 255}, {-20, 0}, {254.9, 254}, {0.99, 0}, {255, 255}, {128.5, 128}};
    for (const auto& c : cases) {
        CDrawData d;
        d.fSetAlpha(c.set);
        EXPECT_EQ(d.fGetAlpha(), c.get) << "fSetAlpha(" << c.set << ")";
    }
}

TEST_F(DrawDataTest, NaNAlphaIsStoredUnclamped) {
    CDrawData d;
    // NaN fails every ordered comparison, so neither limit of the clamp replaces it.
    d.fSetAlpha(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(d.fGetAlpha(), 0);
    EXPECT_NE(d.fGetAlpha(), 255);
}

TEST_F(DrawDataTest, CenteredSizeHalvesTowardZeroAndKeepsStretch) {
    // The offset is minus half the size, with the half cut toward zero: 5 gives -2, -5 gives 2 and
    // 1 gives 0. The size is recorded without turning on stretching.
    const struct {
        int w, h, x, y;
    } cases[] = {{5, 7, -2, -3}, {-5, -7, 2, 3}, {64, 48, -32, -24}, {1, 0, 0, 0}};
    for (const auto& c : cases) {
        CDrawData d;
        d.fSetSizeCentered(c.w, c.h);
        EXPECT_EQ(d.fGetOffset()->fGetX(), c.x) << c.w;
        EXPECT_EQ(d.fGetOffset()->fGetY(), c.y) << c.h;
        EXPECT_EQ(d.fGetWidth(), c.w);
        EXPECT_EQ(d.fGetHeight(), c.h);
        EXPECT_FALSE(d.fIsStretch());
    }
}

TEST_F(DrawDataTest, SizesFromTheImageOfFrameZero) {
    CDrawData d;
    d.fAddFrame(kImage);
    d.fAddFrame(kSmallImage);
    // Takes the size of frame 0, not of the 32 x 32 frame added last, and leaves stretching off.
    d.fSetSizeFromImage();
    EXPECT_EQ(d.fGetWidth(), 64);
    EXPECT_EQ(d.fGetHeight(), 48);
    EXPECT_FALSE(d.fIsStretch());

    CDrawData s;
    s.fAddFrame(kSmallImage);
    // Unlike fSetSizeFromImage, this also turns on stretching.
    s.fSetStretchSizeFromImage();
    EXPECT_EQ(s.fGetWidth(), 32);
    EXPECT_TRUE(s.fIsStretch());

    CDrawData c;
    c.fAddFrame(kImage);
    // Records the image size and sets the offset to minus half of it, which puts the middle of the
    // image on the draw position.
    c.fCenterOnImage();
    EXPECT_EQ(c.fGetOffset()->fGetX(), -32);
    EXPECT_EQ(c.fGetOffset()->fGetY(), -24);
    EXPECT_EQ(c.fGetWidth(), 64);
    EXPECT_FALSE(c.fIsStretch());

    CDrawData f;
    f.fSetSize(3, 4);
    EXPECT_TRUE(f.fIsStretch());
}

TEST_F(DrawDataTest, UnknownImageMeasuresAsZero) {
    CDrawData d;
    d.fAddFrame(999);  // the platform leaves the outputs untouched
    // Non-zero sizes are set first, so the zeros below must come from the measuring and not from a
    // sprite that was never given a size.
    d.fSetSize(11, 12);
    d.fSetSizeFromImage();
    EXPECT_EQ(d.fGetWidth(), 0);
    EXPECT_EQ(d.fGetHeight(), 0);
}

// --- Copies ---------------------------------------------------------------------------

TEST_F(DrawDataTest, CopyToAppendsTheSameFrameObjectsAndTakesEverySetting) {
    CDrawData src;
    src.fAddFrame(kImage);
    src.fAddFrame(kSmallImage);
    src.fSetTransFlag(false);
    src.fSetAlpha(77.5);
    src.fSetRotationEnabled(true);
    src.fSetAngle(30);
    src.fSetSize(20, 30);
    src.fSetOffset(-4, 9);
    src.fSetFrameInterval(3);
    src.fSetIntervalDivisor(1);
    src.fSetLoop(false);
    src.fSetScale(1.25);
    // With interval 3 the index moves at update 4, which rewinds the counter, and update 5 raises
    // it to 1. Both values are then non-zero, so a copy that forgot them would show.
    for (int i = 0; i < 5; ++i) src.fUpdateAnimation();  // index 1, counter 1

    CDrawData dst;
    // A frame already in the target shows that fCopyTo appends: 1 + 2 = 3 frames, with the
    // target's own still first.
    dst.fAddFrame(7);
    const auto own = dst.fGetFrames()[0];
    src.fCopyTo(dst);

    ASSERT_EQ(dst.fGetFrameCount(), 3);
    EXPECT_EQ(dst.fGetFrames()[0], own);
    EXPECT_EQ(dst.fGetFrames()[1], src.fGetFrames()[0]);
    EXPECT_EQ(dst.fGetFrames()[2], src.fGetFrames()[1]);
    EXPECT_FALSE(dst.fGetTransFlag());
    EXPECT_EQ(dst.fGetAlpha(), 77);
    EXPECT_TRUE(dst.fIsRotationEnabled());
    EXPECT_EQ(dst.fGetAngle(), 30);
    EXPECT_EQ(dst.fGetWidth(), 20);
    EXPECT_EQ(dst.fGetHeight(), 30);
    EXPECT_TRUE(dst.fIsStretch());
    EXPECT_EQ(dst.fGetOffset()->fGetX(), -4);
    EXPECT_EQ(dst.fGetOffset()->fGetY(), 9);
    EXPECT_EQ(dst.fGetScale(), 1.25);
    // The index is copied as a plain number and not shifted for the frame dst already had. Index 1
    // is the second frame in src, but in dst it is the first frame of src.
    EXPECT_EQ(dst.fGetFrameIndex(), 1);
    EXPECT_EQ(dst.fGetFrameCounter(), 1);

    // Interval, divisor and loop come along: a copy with the same frames runs the same
    // course from here.
    CDrawData same;
    // The target starts empty, so here the indexes of both sprites mean the same frames.
    src.fCopyTo(same);
    // From counter 1 at interval 3, the non-looping source finishes on the third of these updates,
    // so the comparison covers both the end of the run and the time after it.
    for (int i = 0; i < 12; ++i) {
        src.fUpdateAnimation();
        same.fUpdateAnimation();
        ASSERT_EQ(same.fGetFrameIndex(), src.fGetFrameIndex()) << i;
        ASSERT_EQ(same.fGetFrameCounter(), src.fGetFrameCounter()) << i;
        ASSERT_EQ(same.fIsFinished(), src.fIsFinished()) << i;
    }
    EXPECT_TRUE(same.fIsFinished());
}

TEST_F(DrawDataTest, CloneSharesFramesButNotTheList) {
    CDrawData src;
    src.fAddFrame(kImage);
    src.fAddFrame(kSmallImage);
    const DrawDataPtr clone = src.fClone();
    ASSERT_EQ(clone->fGetFrameCount(), 2);
    EXPECT_EQ(clone->fGetFrames()[0], src.fGetFrames()[0]);
    EXPECT_EQ(clone->fGetFrames()[1], src.fGetFrames()[1]);
    // The frame objects are shared but each sprite has its own list, so adding to the clone leaves
    // the source at two frames.
    clone->fAddFrame(kImage);
    EXPECT_EQ(src.fGetFrameCount(), 2);
}

// --- Broken rules ---------------------------------------------------------------------

TEST_F(DrawDataTest, FrameAccessIsIndexChecked) {
    // Each of these needs at least one frame, so on an empty sprite it must throw instead of
    // reading past the list.
    const std::vector<std::pair<const char*, std::function<void(CDrawData&)>>> uses = {
        {"fDraw", [](CDrawData& d) { d.fDraw(CPointT<double>(0, 0)); }},
        {"fGetCurrentImage", [](CDrawData& d) { d.fGetCurrentImage(); }},
        {"fGetCurrentFrameOffset", [](CDrawData& d) { d.fGetCurrentFrameOffset(); }},
        {"fSetSizeFromImage", [](CDrawData& d) { d.fSetSizeFromImage(); }},
        {"fSetStretchSizeFromImage", [](CDrawData& d) { d.fSetStretchSizeFromImage(); }},
        {"fCenterOnImage", [](CDrawData& d) { d.fCenterOnImage(); }},
    };
    for (const auto& [name, use] : uses) {
        CDrawData empty;
        EXPECT_THROW(use(empty), CError) << name;
    }
    // The index left past the end when frames are cleared and fewer are added back.
    CDrawData d;
    d.fAddFrame(kImage);
    d.fAddFrame(kSmallImage);
    d.fSetFrameInterval(0);
    d.fUpdateAnimation();
    // Clearing the list does not rewind the index: it stays at 1, while the single frame added
    // next is only valid at index 0.
    d.fClearFrames();
    d.fAddFrame(kImage);
    try {
        d.fGetCurrentImage();
        FAIL() << "no error";
    } catch (const CError& e) {
        EXPECT_THAT(e.what(), HasSubstr("CDrawData"));
    }
    fake::clearCalls();
    EXPECT_THROW(d.fDraw(CPointT<double>(0, 0)), CError);
    // The frame is looked up before the platform is touched, so a refused draw leaves no call
    // behind.
    EXPECT_TRUE(fake::calls().empty());
}

}  // namespace
