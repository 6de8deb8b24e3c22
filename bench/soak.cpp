// Soak: games and their replays back to back, headless on the recording fake (call log
// off) as the replay verifier runs them, for 1,000,000 frames or the count given:
//   bench_soak [FRAMES]
// Prints the resident memory every 50,000 frames and checks that it stays flat: after the
// first game and replay (allocators warmed), growth over the rest of the run must stay
// under 1 MiB. Every replay must score what its game scored. Exit 1 otherwise.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "support/PlayWorld.h"

namespace {

constexpr long kGrowthLimitKb = 1024;
constexpr int64_t kSampleEvery = 50000;

long fRssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// One game from its first frame to game over; answers its frames and its score.
int64_t fPlay(bool replay, int32_t& score) {
    auto stage = std::make_shared<CStage>(replay);
    gCurrentScene = stage;
    play::CAutoPilot pilot;
    int64_t frames = 0;
    fake::releaseAllKeys();
    while (!stage->fIsGameOver()) {
        if (!replay) pilot.fPlan(*stage);
        play::fRunFrame();
        ++frames;
    }
    score = stage->fGetScore();
    gCurrentScene.reset();
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t target = argc > 1 ? std::atoll(argv[1]) : 1000000;
    play::CDatFolder dat;
    fake::reset();
    fake::setRecording(false);
    play::fBuildServices();

    int64_t frames = 0;
    int64_t nextSample = kSampleEvery;
    long warm = -1;
    long peak = 0;
    int games = 0;
    bool scoresAgree = true;
    const auto t0 = std::chrono::steady_clock::now();
    std::printf("%10s %10s %8s\n", "frames", "rss_kb", "games");
    while (frames < target) {
        int32_t played = 0;
        int32_t replayed = 0;
        frames += fPlay(false, played);
        frames += fPlay(true, replayed);
        ++games;
        scoresAgree = scoresAgree && played == replayed;
        // A new live manager for the next game, as the title menu's return gives.
        gKeyManager = std::make_shared<CKeyManager>();
        const long rss = fRssKb();
        if (warm < 0) warm = rss;
        if (rss > peak) peak = rss;
        if (frames >= nextSample) {
            std::printf("%10lld %10ld %8d\n", static_cast<long long>(frames), rss, games);
            nextSample += kSampleEvery;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long last = fRssKb();
    std::printf("frames %lld in %d games and replays, %.1f s (%.0fx real time)\n",
                static_cast<long long>(frames), games, seconds, frames / seconds / 60.0);
    std::printf("rss after the first pair %ld kB, at the end %ld kB, peak %ld kB: growth %ld kB\n",
                warm, last, peak, peak - warm);
    fResetGlobals();
    if (!scoresAgree) {
        std::printf("FAIL: a replay scored differently from its game\n");
        return 1;
    }
    if (peak - warm >= kGrowthLimitKb) {
        std::printf("FAIL: resident memory grew by %ld kB (limit %ld)\n", peak - warm,
                    kGrowthLimitKb);
        return 1;
    }
    std::printf("flat: growth under %ld kB\n", kGrowthLimitKb);
    return 0;
}
