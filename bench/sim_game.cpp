// Headless simulation speed: whole four-stage games under the fake with its call log off,
// a normal game (autopilot keys, recording) and its replay. Reported as frames per second
// of wall time and as a multiple of real time (60 frames a second).
#include <benchmark/benchmark.h>

#include <memory>

#include "support/PlayWorld.h"

namespace {

constexpr double kRealFps = 60.0;

// One game from the first stage frame to the frame that ends it; answers its frames.
int64_t fPlayGame(bool replay) {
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
    gCurrentScene.reset();
    return frames;
}

void fReport(benchmark::State& state, int64_t frames) {
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / kRealFps, benchmark::Counter::kIsRate);
    state.counters["frames/game"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_NormalGame(benchmark::State& state) {
    play::CDatFolder dat;
    fake::reset();
    fake::setRecording(false);
    play::fBuildServices();
    int64_t frames = 0;
    for (auto _ : state) frames += fPlayGame(false);
    fReport(state, frames);
    fResetGlobals();
}
BENCHMARK(BM_NormalGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplayGame(benchmark::State& state) {
    play::CDatFolder dat;
    fake::reset();
    fake::setRecording(false);
    play::fBuildServices();
    fPlayGame(false);  // the game to replay
    int64_t frames = 0;
    for (auto _ : state) frames += fPlayGame(true);
    fReport(state, frames);
    fResetGlobals();
}
BENCHMARK(BM_ReplayGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
