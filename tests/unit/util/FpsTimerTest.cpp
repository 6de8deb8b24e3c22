/*
 * Drives CFpsTimer through game frames on a simulated clock and checks how long the frames last,
 * when drawing is skipped and what rate is reported. fRunFrame plays one frame: it moves the clock
 * on by the game's work, asks fIsSkipFrame, then calls fWaitNextFrame, which here costs 1 ms for
 * each message poll. A frame's length and skip answer depend on the frames before it, so each
 * scenario starts with a new timer. The clock, the message count and the recorded calls belong to
 * the shared fake platform, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "util/CFpsTimer.h"

namespace {

class FpsTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        // Long runs poll thousands of times, and those calls need not be kept. Tests that compare
        // drawn strings switch recording on themselves.
        fake::setRecording(false);
    }
    void TearDown() override { fake::reset(); }

    struct Frame {
        bool skipped;  // what the loop was told before drawing
        int length;    // ms from the end of the previous wait to the end of this one
    };
    // One loop frame: the game works for workMs, asks about drawing, then waits.
    static Frame fRunFrame(CFpsTimer& timer, int workMs) {
        const int start = fake::clock();
        fake::advanceClock(workMs);
        // Asked before the wait, so the answer rests on how earlier frames ended, not on this one.
        const bool skipped = timer.fIsSkipFrame();
        timer.fWaitNextFrame();
        return {skipped, fake::clock() - start};
    }
    static std::vector<int> fLengths(CFpsTimer& timer, int frames, int workMs = 0) {
        std::vector<int> lengths;
        for (int i = 0; i < frames; ++i) lengths.push_back(fRunFrame(timer, workMs).length);
        return lengths;
    }
};

// Three frames take 16 + 17 + 17 = 50 ms, which gives exactly 60 frames a second in whole
// milliseconds. Nine frames therefore move the clock from 1000 to 1150, and the start at 1000
// shows that time counts from the timer's construction, not from zero.
TEST_F(FpsTimerTest, FramesRunSixteenSeventeenSeventeen) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        fake::reset();
        fake::setClock(1000);
        CFpsTimer timer(skip, true);
        EXPECT_EQ(fLengths(timer, 9), (std::vector<int>{16, 17, 17, 16, 17, 17, 16, 17, 17}));
        EXPECT_EQ(fake::clock(), 1150);
        EXPECT_EQ(timer.fGetFrameCount(), 9u);
    }
}

// The wait fills only what the work left over: 10 ms of work leaves 6 of the first 16, and 16 ms
// leaves 1 of the next 17.
TEST_F(FpsTimerTest, WorkTimeCountsTowardsTheFrame) {
    CFpsTimer timer(false, true);
    EXPECT_EQ(fRunFrame(timer, 10).length, 16);
    EXPECT_EQ(fRunFrame(timer, 16).length, 17);
}

TEST_F(FpsTimerTest, PlainWaitDoesNotMakeUpASlowFrame) {
    CFpsTimer timer(false, true);
    const int messagesBefore = fake::processMessageCount();
    EXPECT_EQ(fRunFrame(timer, 40).length, 41);  // returns after the first clock reading
    EXPECT_EQ(fake::processMessageCount() - messagesBefore, 1);
    // The late frame still used up the 16 ms place in the cycle, so 17, 17, 16 follow at full
    // length: the 25 ms of lateness are dropped.
    EXPECT_EQ(fLengths(timer, 3), (std::vector<int>{17, 17, 16}));
    EXPECT_FALSE(timer.fIsSkipFrame());
}

TEST_F(FpsTimerTest, SkippingModeShortensTheFrameAfterAnOverrun) {
    struct Case {
        int framesBefore;  // on-time frames first, to choose the overrun frame's successor
        int work;          // 5 ms past the nominal length, counting the 1 ms poll
        int expectedNext;
    };
    // First row: 20 ms of work and one poll make 21, 5 over the nominal 16, so the next frame gets
    // 17 - 5 = 12. Second row: after two frames the third is nominally 17, runs 22, and the next
    // gets 16 - 5 = 11.
    const Case cases[] = {{0, 20, 12}, {2, 21, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesBefore);
        fake::reset();
        CFpsTimer timer(true, true);
        fLengths(timer, c.framesBefore);
        EXPECT_EQ(fRunFrame(timer, c.work).length, c.work + 1);
        const Frame next = fRunFrame(timer, 0);
        EXPECT_FALSE(next.skipped);
        EXPECT_EQ(next.length, c.expectedNext);
        // The shortened frame ended on time: nothing is skipped afterwards.
        const Frame after = fRunFrame(timer, 0);
        EXPECT_FALSE(after.skipped);
        EXPECT_EQ(after.length, 17);
        EXPECT_EQ(timer.fGetSkipCount(), 0);
    }
}

// One overrun only shortens the next frame; the second in a row also costs a drawing. The third
// frame reports the skip, although it ends on time itself, and that on-time end clears the way for
// the fourth to draw.
TEST_F(FpsTimerTest, TwoOverrunsInARowSkipTheNextDrawing) {
    CFpsTimer timer(true, true);
    fRunFrame(timer, 20);                        // 16 ms frame overruns by 5
    EXPECT_FALSE(fRunFrame(timer, 15).skipped);  // shortened to 12, overruns by 4
    const Frame third = fRunFrame(timer, 0);
    EXPECT_TRUE(third.skipped);
    EXPECT_EQ(third.length, 13);  // 17 less the 4 ms of lateness
    EXPECT_EQ(timer.fGetSkipCount(), 1);
    EXPECT_FALSE(fRunFrame(timer, 0).skipped);
}

TEST_F(FpsTimerTest, OverrunsOfThreeNeverSkip) {
    CFpsTimer timer(true, true);
    for (int i = 0; i < 30; ++i) {
        // Each frame is 3 ms late: 2 ms of work past its shortened end plus the poll.
        const int nominal = i % 3 == 0 ? 16 : 17;
        const int wait = nominal - (i == 0 ? 0 : 3);
        const Frame f = fRunFrame(timer, wait + 2);
        ASSERT_FALSE(f.skipped) << i;
        ASSERT_EQ(f.length, wait + 3) << i;
    }
    EXPECT_EQ(timer.fGetSkipCount(), 0);
}

// The first frame is 285 ms late but carries only 100. The second should last 17 - 100 = -83 ms,
// takes 1 and passes on 84; then 68, 53, 37, 21 and 6 remain, until the eighth frame lasts 17 - 6
// = 11 and ends on time. Without the cap the short frames would go on far longer.
TEST_F(FpsTimerTest, LatenessIsCappedAtOneHundred) {
    CFpsTimer timer(true, true);
    EXPECT_EQ(fRunFrame(timer, 300).length, 301);
    // 100 ms are made up by 1 ms frames (one poll each) until a frame can end on time.
    std::vector<int> lengths;
    std::vector<bool> skipped;
    for (int i = 0; i < 8; ++i) {
        const Frame f = fRunFrame(timer, 0);
        lengths.push_back(f.length);
        skipped.push_back(f.skipped);
    }
    EXPECT_EQ(lengths, (std::vector<int>{1, 1, 1, 1, 1, 1, 11, 17}));
    EXPECT_EQ(skipped, (std::vector<bool>{false, true, true, true, true, true, true, false}));
    EXPECT_EQ(timer.fGetSkipCount(), 6);
}

// The second constructor argument governs the counting, not the skipping: the third drawing is
// still skipped while the count stays at 0.
TEST_F(FpsTimerTest, SkipCountNeedsStatistics) {
    CFpsTimer timer(true, false);
    fRunFrame(timer, 20);
    fRunFrame(timer, 15);
    EXPECT_TRUE(fRunFrame(timer, 0).skipped);
    EXPECT_EQ(timer.fGetSkipCount(), 0);
}

TEST_F(FpsTimerTest, PlainModeNeverSkips) {
    CFpsTimer timer(false, true);
    for (int work : {0, 50, 120, 20, 300, 0}) EXPECT_FALSE(fRunFrame(timer, work).skipped);
    EXPECT_EQ(timer.fGetSkipCount(), 0);
}

TEST_F(FpsTimerTest, FrameRateIsMeasuredEveryThreeSeconds) {
    CFpsTimer timer(false, true);
    // 180 frames make 3000 ms; the 180th wait measures the 179 frames before it.
    for (int i = 0; i < 179; ++i) {
        fRunFrame(timer, 0);
        ASSERT_EQ(timer.fGetFps(), 60.0) << i;
    }
    fRunFrame(timer, 0);
    EXPECT_EQ(fake::clock(), 3000);
    // The rate is frames divided by 3 seconds. The first window lacks the frame whose wait does
    // the measuring; that frame falls into the second window, which so reaches 180.
    EXPECT_DOUBLE_EQ(timer.fGetFps(), 179 / 3.0);
    fLengths(timer, 179);
    EXPECT_DOUBLE_EQ(timer.fGetFps(), 179 / 3.0);
    fRunFrame(timer, 0);
    EXPECT_EQ(fake::clock(), 6000);
    EXPECT_DOUBLE_EQ(timer.fGetFps(), 60.0);  // 180 frames in the second window
}

TEST_F(FpsTimerTest, SlowFramesLowerTheRate) {
    CFpsTimer timer(false, true);
    // 31 ms frames: the 97th ends at 3007 ms, with 96 frames behind it.
    for (int i = 0; i < 96; ++i) fRunFrame(timer, 30);
    EXPECT_EQ(timer.fGetFps(), 60.0);
    fRunFrame(timer, 30);
    // 96 frames / 3 gives 32 exactly, so the divisor is the nominal 3 seconds and not the 3007 ms
    // that really passed.
    EXPECT_DOUBLE_EQ(timer.fGetFps(), 32.0);
}

TEST_F(FpsTimerTest, WithoutStatisticsTheRateStaysSixty) {
    CFpsTimer timer(false, false);
    // 400 frames of 21 ms last 8400 ms, long enough for two measurements had statistics been on.
    fLengths(timer, 400, 20);
    EXPECT_EQ(timer.fGetFps(), 60.0);
}

TEST_F(FpsTimerTest, ClosingTheWindowEndsTheWaitAtOnce) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        {
            fake::reset();
            CFpsTimer timer(skip, true);
            fake::closeWindow();
            timer.fWaitNextFrame();
            EXPECT_EQ(fake::processMessageCount(), 1);
            EXPECT_EQ(fake::clock(), 1);
        }
        {
            fake::reset();
            CFpsTimer timer(skip, true);
            int calls = 0;
            // A nonzero answer from message processing ends the wait. Here it comes at the fifth
            // poll, at 5 ms, well before the 16 ms frame is over.
            fake::setProcessMessageHook([&calls] { return ++calls == 5 ? 1 : 0; });
            timer.fWaitNextFrame();
            EXPECT_EQ(calls, 5);
            EXPECT_EQ(fake::clock(), 5);
            // The hook holds a reference to the local calls, so it must be removed before that
            // variable goes out of scope.
            fake::setProcessMessageHook(nullptr);
        }
    }
}

// The mode decides both the text and its place: the rate at y 460 in plain mode, the skip count at
// y 0 in skipping mode. The constructor's third argument comes back as the handle in the draw
// call.
TEST_F(FpsTimerTest, DrawInfoShowsTheRateOrTheSkipCount) {
    fake::setRecording(true);
    {
        CFpsTimer plain(false, true, 7);
        plain.fDrawInfo();
        for (int i = 0; i < 97; ++i) fRunFrame(plain, 30);
        plain.fDrawInfo();
    }
    {
        CFpsTimer skipping(true, true, 7);
        skipping.fDrawInfo();
        fRunFrame(skipping, 300);
        fLengths(skipping, 8);
        skipping.fDrawInfo();
    }
    EXPECT_EQ(fake::callsNamed({"DrawStringToHandle"}),
              (std::vector<std::string>{
                  R"(DrawStringToHandle(100,460,"FPS60",16777215,7,0,0))",
                  R"(DrawStringToHandle(100,460,"FPS32",16777215,7,0,0))",
                  R"(DrawStringToHandle(100,0,"SKIP 0",16777215,7,0,0))",
                  R"(DrawStringToHandle(100,0,"SKIP 6",16777215,7,0,0))",
              }));
}

TEST_F(FpsTimerTest, FractionalRateUsesShortestForm) {
    fake::setRecording(true);
    CFpsTimer timer(false, true, 3);
    // 180 frames complete one window, giving 179 / 3 = 59.666..., which is drawn with six
    // significant digits.
    fLengths(timer, 180);
    fake::clearCalls();
    timer.fDrawInfo();
    EXPECT_EQ(
        fake::callsNamed({"DrawStringToHandle"}),
        (std::vector<std::string>{R"(DrawStringToHandle(100,460,"FPS59.6667",16777215,3,0,0))"}));
}

}  // namespace
