// What the platform has seen of the frame timer's waits, and from that the millisecond
// the running wait ends on, or the earliest it can, so that waiting out a frame can
// sleep straight to it (sdl/SdlWindow.cpp).
//
// The timer's frames run 16, 17, 17 ms, each less the lateness it makes up after a late
// one, up to a whole frame at a time. A wait is sure when it is known to have ended on
// its deadline: its last look at the clock came one millisecond after a look that did
// not end it, or on the deadline told here. After a sure wait the timer carries no
// lateness: the next wait lasts its frame's own length, and that length is the one of
// the wait three before, when that one and the one before it were sure too. After any
// other wait the lateness carried is at most what its length went over 16 ms by, on top
// of what the wait before it carried.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

class CWaitHistory {
public:
    // The timer's shortest frame.
    static constexpr int kShortestFrameMs = 16;

    // A wait ended: the timer's last look at the clock read `endMs`, and the next frame
    // started at `nextStartMs`. `sawMillisecondBefore`: the wait had looked at the clock
    // just before, on the millisecond before endMs.
    void fNoteEnd(uint64_t endMs, uint64_t nextStartMs, bool sawMillisecondBefore) {
        if (startMs != 0) {
            const uint64_t deadline = fDeadline();
            const bool sure = sawMillisecondBefore || (deadline != 0 && endMs == deadline);
            const int length = static_cast<int>(endMs - startMs);
            latenessBound =
                sure ? 0 : std::clamp(latenessBound + length - kShortestFrameMs, 0, 100);
            std::rotate(waits.begin(), waits.begin() + 1, waits.end());
            waits.back() = Wait{length, sure};
        }
        startMs = nextStartMs;
    }

    // The millisecond the running wait ends on, when the last waits tell it; else 0.
    uint64_t fDeadline() const {
        if (startMs == 0 || !waits[5].sure || !waits[3].sure || !waits[2].sure) return 0;
        return startMs + static_cast<uint64_t>(waits[3].length);
    }

    // The millisecond the running wait ends on, or the earliest it can end on (0 before
    // the first wait ended, or while it could end at once).
    uint64_t fEarliestEnd() const {
        if (const uint64_t deadline = fDeadline(); deadline != 0) return deadline;
        if (startMs == 0 || latenessBound >= kShortestFrameMs) return 0;
        return startMs + static_cast<uint64_t>(kShortestFrameMs - latenessBound);
    }

private:
    struct Wait {
        int length = 0;     // ms from the frame's start to the timer's last look
        bool sure = false;  // ended on its deadline
    };
    std::array<Wait, 6> waits{};  // newest last
    uint64_t startMs = 0;         // when the running wait's frame started; 0 before
    // At most this much lateness (ms) is being made up by the running wait. Until a wait
    // is seen, nothing is known: a whole frame.
    int latenessBound = kShortestFrameMs;
};
