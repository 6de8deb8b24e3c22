/*
 * Paces the game loop by polling the millisecond clock until the current frame's time is up.
 * fWaitNextFrame picks one of two modes fixed at construction: the skipping wait shortens later
 * frames to make up lost time and tells the loop through fIsSkipFrame when to leave out drawing,
 * while the fixed wait carries no lateness over and can measure the frame rate.
 */
#include "util/CFpsTimer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "util/Encoding.h"

namespace {

constexpr int32_t kMeasureInterval = 3000;  // ms between frame-rate measurements
constexpr int32_t kSkipThreshold = 3;       // lateness (ms) above which drawing is skipped
constexpr int32_t kMaxLateness = 100;       // ms; a long stall is not made up in full

}  // namespace

CFpsTimer::CFpsTimer(bool skipEnabled, bool statsEnabled, int infoFont)
    : skipEnabled(skipEnabled),
      statsEnabled(statsEnabled),
      fpsTimeMark(GetNowCount(0)),
      infoFont(infoFont) {
    fRestart();
}

// Three frames add up to 50 ms, which is exactly 60 a second; a constant 16 or 17 ms would give
// 62.5 or about 58.8.
int32_t CFpsTimer::fNominalLength() const { return frameCount % 3 == 0 ? 16 : 17; }

int32_t CFpsTimer::fPoll(int32_t length) {
    // Busy polling that keeps the window responsive; a close request ends it at once.
    int32_t elapsed = 0;
    // The body runs at least once, so messages are handled even when the length is zero or
    // negative.
    do {
        if (ProcessMessage() != 0) break;
        // Unsigned difference: stays right when the millisecond counter wraps.
        elapsed = static_cast<int32_t>(static_cast<uint32_t>(GetNowCount(0)) -
                                       static_cast<uint32_t>(frameStart));
    } while (elapsed < length);
    return elapsed;
}

void CFpsTimer::fWaitSkipping() {
    // When 20 ms late, a 17 ms frame gets a wait of -3: the poll ends after one pass, and if 5 ms
    // have elapsed the lateness falls to 8.
    frameWait = fNominalLength() - lateness;
    if (lateness > kSkipThreshold) skipping = true;
    const int32_t elapsed = fPoll(frameWait);
    if (elapsed > frameWait) {
        lateness = std::min(elapsed - frameWait, kMaxLateness);
    } else {
        // Skipping ends only with a frame that finishes on time; lateness of 3 ms or less does not
        // start it, but does not stop it either.
        skipping = false;
        lateness = 0;
    }
    frameStart = GetNowCount(0);
    frameCount += 1;
}

void CFpsTimer::fWaitFixed() {
    fPoll(fNominalLength());
    const int32_t now = GetNowCount(0);
    frameStart = now;
    if (statsEnabled &&
        static_cast<int64_t>(now) >= static_cast<int64_t>(fpsTimeMark) + kMeasureInterval) {
        const uint32_t frames =
            static_cast<uint32_t>(frameCount) - static_cast<uint32_t>(fpsFrameMark);
        // The count covers a window of about three seconds: 180 frames give 60.
        fps = static_cast<double>(frames) / 3.0;
        fpsTimeMark = now;
        fpsFrameMark = static_cast<int32_t>(static_cast<uint32_t>(frameCount));
    }
    frameCount += 1;
}

void CFpsTimer::fRestart() { frameStart = GetNowCount(0); }

void CFpsTimer::fWaitNextFrame() {
    if (skipEnabled) {
        fWaitSkipping();
    } else {
        fWaitFixed();
    }
}

void CFpsTimer::fDrawInfo() {
    std::string text;
    int y = 0;
    if (skipEnabled) {
        text = "SKIP " + std::to_string(skipCount);
    } else {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "FPS%g", fps);
        text = buffer;
        y = 460;
    }
    DrawStringToHandle(100, y, fToMultiByteZ(text).data(), GetColor(255, 255, 255), infoFont, 0, 0);
}

bool CFpsTimer::fIsSkipFrame() {
    if (!skipping) return false;
    // Asking has a side effect: each call while skipping adds to the count, so ask once a frame.
    if (statsEnabled) ++skipCount;
    return true;
}
