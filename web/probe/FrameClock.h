// When each frame was presented, for the page's tests and measurements: the time of every
// frame since the page's navigation began goes to the page's Module.frameTimes (the last
// 36,000, ten minutes), and the first frame is also printed ("first frame at N ms").
#pragma once

#include <emscripten.h>

#include <cstdio>

inline void fFramePresented() {
    static bool first = true;
    const double now = emscripten_get_now();
    if (first) {
        first = false;
        std::printf("first frame at %.1f ms\n", now);
    }
    EM_ASM(
        {
            var times = Module.frameTimes || (Module.frameTimes = []);
            if (times.length >= 36000) times.shift();
            times.push($0);
        },
        now);
}
