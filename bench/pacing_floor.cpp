// The machine's own floor for frame pacing, the reference of bench/window.sh's pacing
// line: a 16, 17, 17 ms frame timer on the millisecond clock, making up a late frame as
// the game's timer does, that waits each frame out with one sleep to just past the
// millisecond its wait ends on, and does nothing else. What it misses is the system's
// lateness in waking a sleeper, which no wait can avoid without spinning.
//
//   bench_pacing_floor [seconds, default 60]
//
// Prints the frames within 1 ms of their 16/17 ms (counted as window.sh counts the
// game's), the worst, and the wake-ups more than 0.9 ms late.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double nowMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Sleeps to `ms` on the monotonic clock; answers how late it woke (ms).
double sleepTo(double ms) {
    timespec end{};
    end.tv_sec = static_cast<time_t>(ms / 1e3);
    end.tv_nsec = static_cast<long>((ms - static_cast<double>(end.tv_sec) * 1e3) * 1e6);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
    }
    return nowMs() - ms;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const int frames = static_cast<int>(std::lround(seconds * 60));
    const double origin = std::floor(nowMs());
    auto clockMs = [origin] { return static_cast<int64_t>(nowMs() - origin); };

    std::vector<double> starts;
    starts.reserve(static_cast<size_t>(frames) + 1);
    int64_t frameStart = clockMs();
    starts.push_back(nowMs());
    int64_t lateness = 0;
    int lateWakes = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const int64_t wait = (frame % 3 == 0 ? 16 : 17) - lateness;
        // One sleep to 0.05 ms past the millisecond the wait ends on, then the timer's look.
        if (wait > 0 && clockMs() - frameStart < wait) {
            if (sleepTo(origin + static_cast<double>(frameStart + wait) + 0.05) > 0.9) ++lateWakes;
        }
        int64_t elapsed = clockMs() - frameStart;
        while (elapsed < wait) elapsed = clockMs() - frameStart;
        lateness = elapsed > wait ? std::min<int64_t>(elapsed - wait, 100) : 0;
        frameStart = clockMs();
        starts.push_back(nowMs());
    }

    int within = 0;
    double worst = 0;
    for (int i = 0; i < frames; ++i) {
        const double length = starts[static_cast<size_t>(i) + 1] - starts[static_cast<size_t>(i)];
        const double off = std::fabs(length - (i % 3 == 0 ? 16 : 17));
        if (off <= 1.0) ++within;
        worst = std::max(worst, off);
    }
    std::printf(
        "machine floor     %d frames, %.2f%% within 1 ms of 16/17 ms, worst %.2f ms off, %d "
        "wake-ups more than 0.9 ms late\n",
        frames, 100.0 * within / frames, worst, lateWakes);
    return 0;
}
