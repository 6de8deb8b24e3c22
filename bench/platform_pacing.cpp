// Pacing and processor use of the frame timer's polling wait on the SDL platform: the
// game's wait (16 ms when frame % 3 == 0, else 17, measured from the end of the last
// wait, polling ProcessMessage and GetNowCount) with ProcessMessage yielding, against
// the same loop with the yield switched off, in one run.
//
//   bench_platform_pacing [seconds per mode, default 10]
//
// Runs on SDL's offscreen video driver unless SDL_VIDEODRIVER says otherwise (run it
// under Xvfb with SDL_VIDEODRIVER=x11 for a real window system).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlTestHooks.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

struct Result {
    int frames = 0;
    double fps = 0;
    double within1ms = 0;  // share of frames within 1 ms of their nominal length
    double within05ms = 0;
    double worstMs = 0;  // largest deviation from the nominal length
    double cores = 0;    // processor seconds per wall second
    double polls = 0;    // ProcessMessage calls per frame
};

Result run(bool yield, double seconds) {
    fSetProcessMessageYield(yield);
    const int frames = static_cast<int>(std::lround(seconds * 60));
    std::vector<Clock::time_point> ends;
    ends.reserve(static_cast<size_t>(frames) + 1);
    long polls = 0;

    int frameStart = GetNowCount();
    ends.push_back(Clock::now());
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        // A light frame: the game's own work is not what is measured here.
        ProcessMessage();
        ClsDrawScreen();
        DrawBox(frame % 600, 200, frame % 600 + 40, 240, 0xFFFFFF, 1);
        ScreenFlip();
        const int length = frame % 3 == 0 ? 16 : 17;
        for (;;) {
            ++polls;
            if (ProcessMessage() != 0) break;
            if (GetNowCount() - frameStart >= length) break;
        }
        frameStart = GetNowCount();
        ends.push_back(Clock::now());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const double cpu = cpuSeconds() - cpu0;

    Result r;
    r.frames = frames;
    r.fps = frames / std::chrono::duration<double>(ends.back() - ends.front()).count();
    int in1 = 0, in05 = 0;
    for (int i = 0; i < frames; ++i) {
        const double ms = std::chrono::duration<double, std::milli>(
                              ends[static_cast<size_t>(i) + 1] - ends[static_cast<size_t>(i)])
                              .count();
        const double off = std::abs(ms - (i % 3 == 0 ? 16 : 17));
        in1 += off <= 1.0 ? 1 : 0;
        in05 += off <= 0.5 ? 1 : 0;
        r.worstMs = std::max(r.worstMs, off);
    }
    r.within1ms = static_cast<double>(in1) / frames;
    r.within05ms = static_cast<double>(in05) / frames;
    r.cores = cpu / wall;
    r.polls = static_cast<double>(polls) / frames;
    return r;
}

void print(const char* name, const Result& r) {
    std::printf(
        "%-22s %5d frames  %.3f fps  within 1 ms %.2f%%  within 0.5 ms %.2f%%  worst %.2f ms"
        "  cpu %.3f core  %.0f polls/frame\n",
        name, r.frames, r.fps, 100 * r.within1ms, 100 * r.within05ms, r.worstMs, r.cores, r.polls);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetGraphMode(640, 480, 32, 60);
    ChangeWindowMode(1);
    SetWaitVSyncFlag(0);
    if (PlatformInit() != 0) return 1;
    SetDrawScreen(kScreenBack);
    std::printf("renderer %s, %.0f s per mode\n", fRendererName(), seconds);
    const Result yielding = run(true, seconds);
    const Result spinning = run(false, seconds);
    print("ProcessMessage yields", yielding);
    print("no yield (spinning)", spinning);
    PlatformEnd();
    return 0;
}
