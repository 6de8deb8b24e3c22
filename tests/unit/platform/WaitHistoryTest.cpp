#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/Platform.h"
#include "platform/WaitHistory.h"
#include "platform/fake/FakePlatform.h"
#include "util/CFpsTimer.h"

namespace {

struct Seen {
    int length;  // ms from the frame's start to the wait's last look
    bool sawMillisecondBefore;
};

// A history that saw these waits, the last one ending at 1000 ms.
CWaitHistory fAfter(const std::vector<Seen>& waits) {
    CWaitHistory history;
    uint64_t at = 1000;
    for (const Seen& w : waits) at -= static_cast<uint64_t>(w.length);
    history.fNoteEnd(at, at, false);
    for (const Seen& w : waits) {
        at += static_cast<uint64_t>(w.length);
        history.fNoteEnd(at, at, w.sawMillisecondBefore);
    }
    return history;
}

TEST(WaitHistoryTest, TellsTheDeadlineOrTheEarliestEnd) {
    constexpr Seen s16{16, true};
    constexpr Seen s17{17, true};
    struct Case {
        const char* what;
        std::vector<Seen> waits;
        uint64_t deadline;  // 0: not told
        uint64_t earliest;
    };
    const Case cases[] = {
        {"nothing seen", {}, 0, 0},
        {"one sure wait", {s16}, 0, 1016},
        {"the one three back tells the length", {s17, s16, s17, s17}, 1016, 1016},
        {"a long one", {s16, s17, s17, s16}, 1017, 1017},
        {"the newest late", {s16, s17, s17, s16, {18, false}}, 0, 1014},
        {"three back not sure", {s16, s17, {17, false}, s16, s17}, 0, 1016},
        {"its predecessor not sure", {s16, {18, false}, s16, s16, s17}, 0, 1016},
        {"late frames add up", {s16, {30, false}, {20, false}}, 0, 0},
        {"made up, then sure again", {{30, false}, {3, false}, s16}, 0, 1016},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CWaitHistory history = fAfter(c.waits);
        EXPECT_EQ(history.fDeadline(), c.deadline);
        EXPECT_EQ(history.fEarliestEnd(), c.earliest);
    }
}

// A wait that ended on the deadline told is sure without a look the millisecond before:
// a frame that sleeps straight to its deadline keeps the history telling it.
TEST(WaitHistoryTest, EndingOnTheToldDeadlineIsSure) {
    CWaitHistory history = fAfter({{16, true}, {17, true}, {17, true}, {16, true}});
    for (int i = 0; i < 30; ++i) {
        const uint64_t deadline = history.fDeadline();
        ASSERT_NE(deadline, 0u) << "wait " << i;
        history.fNoteEnd(deadline, deadline, false);
    }
    // One look past the deadline is late: not sure.
    const uint64_t deadline = history.fDeadline();
    history.fNoteEnd(deadline + 1, deadline + 1, false);
    EXPECT_EQ(history.fDeadline(), 0u);
}

// The real frame timer on the fake clock, with the game's work per frame drawn from
// `seed`: mostly short, sometimes right around the deadline, sometimes long. With
// `sleep`, each poll first jumps the clock to the earliest end the history tells, as the
// platform's sleep does. Answers the millisecond every wait ended on.
std::vector<int> fWaitEnds(bool skipEnabled, bool sleep, unsigned seed, int frames) {
    fake::reset();
    fake::setRecording(false);
    fake::setClock(5000);
    CWaitHistory history;
    std::vector<int> looks;  // what the timer's polls of this wait read
    fake::setProcessMessageHook([&] {
        const uint64_t earliest = history.fEarliestEnd();
        if (sleep && earliest > static_cast<uint64_t>(fake::clock())) {
            fake::setClock(static_cast<int>(earliest));
        }
        looks.push_back(fake::clock());
        return 0;
    });
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 99);
    CFpsTimer timer(skipEnabled, false);
    std::vector<int> ends;
    history.fNoteEnd(static_cast<uint64_t>(fake::clock()), static_cast<uint64_t>(fake::clock()),
                     false);
    for (int i = 0; i < frames; ++i) {
        const int p = pick(random);
        const int work = p < 80 ? p % 12 : p < 95 ? 14 + p % 5 : 20 + p % 40;
        fake::advanceClock(work);
        timer.fIsSkipFrame();
        looks.clear();
        timer.fWaitNextFrame();
        const int end = looks.back();
        const bool sawBefore = looks.size() >= 2 && looks[looks.size() - 2] + 1 == end;
        ends.push_back(end);
        history.fNoteEnd(static_cast<uint64_t>(end), static_cast<uint64_t>(fake::clock()),
                         sawBefore);
    }
    fake::reset();
    return ends;
}

// Sleeping straight to what the history tells never moves the end of a wait: every
// wait ends on the millisecond that polling each millisecond ends it on, also while
// late frames are made up.
TEST(WaitHistoryTest, SleepingToTheEarliestEndKeepsEveryWaitsEnd) {
    for (bool skipEnabled : {true, false}) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(::testing::Message() << "skipping " << skipEnabled << " seed " << seed);
            const std::vector<int> polled = fWaitEnds(skipEnabled, false, seed, 20000);
            const std::vector<int> slept = fWaitEnds(skipEnabled, true, seed, 20000);
            ASSERT_EQ(polled.size(), slept.size());
            for (size_t i = 0; i < polled.size(); ++i) {
                ASSERT_EQ(slept[i], polled[i]) << "wait " << i;
            }
        }
    }
}

}  // namespace
