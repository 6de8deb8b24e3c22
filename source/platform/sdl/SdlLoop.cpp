// The message loop and the clock: ProcessMessage drains SDL's events and, between
// frames, waits the way the frame timer's polling wants.
#include "platform/sdl/SdlLoop.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/Platform.h"
#include "platform/WaitHistory.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlShell.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"
#ifdef MORVANE_WAYLAND
#include "platform/sdl/SdlWaylandShm.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/sdl/SdlWeb.h"
#endif

using namespace sdlplat;

namespace {

// A poll that finds nothing to do sleeps this long; with the ~0.07 ms oversleep of a
// short sleep here, a waiting frame still sees every millisecond tick within ~0.4 ms.
constexpr auto kYieldTime = std::chrono::microseconds(300);
// Calls closer together than this are a polling wait, not the loop's once-a-frame call.
constexpr double kPollingGapSeconds = 0.001;

struct LoopState {
    uint64_t lastMessageEnd = 0;  // performance counter at the end of the last ProcessMessage
    bool flipped = false;         // a flip came since the last ProcessMessage
    uint64_t flipFrameStart = 0;  // lastMessageEnd at that flip: when its frame began
    uint64_t frameStart = 0;      // when the frame being waited out began
    bool nearDeadline = false;    // the frame's sleep after the flip is over
    CWaitHistory waitHistory;     // the frame timer's last waits, on GetNowCount's clock
    // The icon, the controllers, the sound and the fonts no text has used yet wait for the first
    // flip: the wait after it takes them.
    bool settled = false;
    uint64_t lastPump = 0;      // performance counter when events were last pumped
    uint64_t lastFullPump = 0;  // when SDL's own pump last ran
    uint64_t lastPadLook = 0;   // when the controllers were last looked at
};

LoopState& loop() {
    static LoopState l;
    return l;
}

void handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            fNoteClosed();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) fNoteClosed();
            fHandleShellEvent(e);
            break;
        case SDL_MOUSEMOTION:
        case SDL_DROPFILE:
            fHandleShellEvent(e);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0 &&
                e.key.repeat == 0) {
                fToggleFullscreen();
            }
            break;
        default:
            fHandleInputEvent(e);
            break;
    }
}

double secondsSince(uint64_t counter) {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

namespace {

// The frame timer waits out a frame by polling ProcessMessage and the clock, right
// after the flip. The frame started when the loop's own call ended, just after the last
// wait. The first call after a flip sleeps to the millisecond the wait ends on, or the
// earliest it can end on, as the last waits tell (WaitHistory.h); the timer's own
// polling does the rest, a millisecond at a time.

// Waiting pictures are made ready in a frame's wait only when it starts this early, and
// for about this long.
constexpr double kReadyBeforeSeconds = 0.008;
constexpr double kReadyBudgetSeconds = 0.002;
// The longest the display goes without being asked for events while a frame waits.
constexpr double kMaxUnpolledSeconds = 0.02;

double seconds(uint64_t counts) {
    return static_cast<double>(counts) / static_cast<double>(SDL_GetPerformanceFrequency());
}

uint64_t clockStart() {
    static const uint64_t start = SDL_GetPerformanceCounter();
    return start;
}

// MORVANE_FRAME_LOG=file: the start of every frame (ms) written there at PlatformEnd,
// for the pacing benchmark.
std::vector<double>* frameLog() {
    static std::vector<double>* log = [] {
        const char* file = SDL_getenv("MORVANE_FRAME_LOG");
        return file != nullptr && *file != '\0' ? new std::vector<double>() : nullptr;
    }();
    return log;
}

// A sleep for this long on the monotonic clock, to an absolute end: being held up between
// working out the time and going to sleep does not make it longer. In the browser the
// sleep is the browser's turn: its events, timers and drawing run meanwhile.
void sleepFor(double duration) {
    if (duration <= 0) return;
#ifdef __EMSCRIPTEN__
    fWebSleep(duration);
#else
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const auto ns = static_cast<long long>(duration * 1e9);
    end.tv_sec += static_cast<time_t>(ns / 1000000000LL);
    end.tv_nsec += static_cast<long>(ns % 1000000000LL);
    if (end.tv_nsec >= 1000000000L) {
        end.tv_sec += 1;
        end.tv_nsec -= 1000000000L;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
    }
#endif
}

// The performance counter since clockStart.
uint64_t sinceClockStart() {
    // The start first: on the first call it is read here, before the counter.
    const uint64_t start = clockStart();
    return SDL_GetPerformanceCounter() - start;
}

// The millisecond GetNowCount answers now (since clockStart).
uint64_t nowMs() {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t elapsed = sinceClockStart();
    return elapsed / frequency * 1000 + elapsed % frequency * 1000 / frequency;
}

// Sleeps until just past the start of millisecond `tick`, where the timer first sees it.
void sleepToTick(uint64_t tick) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t elapsed = sinceClockStart();
    const uint64_t at = tick / 1000 * frequency + tick % 1000 * frequency / 1000;
    if (at <= elapsed) return;
    constexpr double kPastTickSeconds = 0.00005;
    // Never longer than a frame's own length, whatever the clock did.
    sleepFor(std::min(seconds(at - elapsed) + kPastTickSeconds, 0.0171));
}

// The first call after a flip: on most frames the one wake-up of the frame.
void sleepAfterFlip(LoopState& s) {
    if (const uint64_t earliest = s.waitHistory.fEarliestEnd(); earliest != 0) {
        sleepToTick(earliest);
    }
    s.nearDeadline = true;
}

// The milliseconds GetNowCount last answered (since clockStart), newest first, and how
// many times it was asked since the last ProcessMessage.
uint64_t gLastSeenMs = 0;
uint64_t gPrevSeenMs = 0;
int gNowCalls = 0;
// The look at the clock before the running poll of the frame timer's wait, if any.
bool gPolled = false;
uint64_t gPolledMs = 0;

// Near the deadline the timer can only see a new millisecond: an empty poll sleeps
// until just past the next one instead of polling several times within it. When the
// poll itself ran into the millisecond after the one the timer last saw, it returns at
// once: sleeping on to the next would make the frame a whole millisecond late.
// Milliseconds the timer cannot end its wait on are slept through at once, up to the
// earliest it can.
void sleepToNextTick(const LoopState& s) {
    const uint64_t ms = nowMs();
    if (ms == gLastSeenMs + 1) return;
    sleepToTick(std::max(ms + 1, s.waitHistory.fEarliestEnd()));
}

}  // namespace

void sdlplat::fStartLoop() { loop() = LoopState{}; }

void sdlplat::fNoteFlip() {
    LoopState& s = loop();
    s.flipped = true;
    s.flipFrameStart = s.lastMessageEnd;
}

void sdlplat::fWriteFrameLog() {
    std::vector<double>* log = frameLog();
    const char* file = SDL_getenv("MORVANE_FRAME_LOG");
    if (log == nullptr || file == nullptr) return;
    if (std::FILE* f = std::fopen(file, "w")) {
        for (double ms : *log) std::fprintf(f, "%.3f\n", ms);
        std::fclose(f);
    }
    log->clear();
}

namespace {

// The wait's first call after a flip: the frame began when the call before the flip
// ended. Sleeps once, to where the wait can end.
void startWait(LoopState& s, uint64_t now) {
    s.flipped = false;
    if (!s.settled) {
        // What the first frame did not need, done in its wait.
        s.settled = true;
        if (fIconAsked()) fLoadIcon(fWindow());
        fStartControllers();
        fStartSound();
        fOpenWaitingFonts();
    }
    s.nearDeadline = false;
    gPolled = false;
    s.frameStart = s.flipFrameStart;
    if (std::vector<double>* log = frameLog()) {
#ifdef __EMSCRIPTEN__
        // The page keeps it (the performance counter is the page's clock).
        fWebNoteFrame(1000.0 * seconds(s.frameStart));
#else
        log->push_back(1000.0 * seconds(s.frameStart));
#endif
    }
    // Pictures still waiting for their first draw are made ready in the slack, so the
    // first frame that shows them is not a long one.
    if (fPicturesWaiting() && s.frameStart != 0 &&
        seconds(now - s.frameStart) < kReadyBeforeSeconds) {
        fReadySomeWaiting(kReadyBudgetSeconds);
    }
    if (fSwitches().yield && s.frameStart != 0) sleepAfterFlip(s);
}

// SDL's pump asks the display several times over even when it has nothing, and looks
// at the controllers each time: where the display can be asked once whether it has
// anything, the pump runs only when it has (and at least every kFullPumpSeconds, for
// what SDL does over time), and the controllers are looked at on their own, each time
// while a pad is open, else every kPadLookSeconds for one plugged in.
constexpr double kFullPumpSeconds = 0.25;
constexpr double kPadLookSeconds = 0.25;

void pump(LoopState& s, uint64_t now) {
    if (fDisplayMayHaveEvents() || seconds(now - s.lastFullPump) > kFullPumpSeconds) {
        SDL_PumpEvents();
#ifdef MORVANE_WAYLAND
        fWaylandDispatch();  // the pump read what the compositor said on the game's queue too
#endif
        s.lastFullPump = now;
        s.lastPadLook = now;
        return;
    }
    if (fPadOpen() || seconds(now - s.lastPadLook) > kPadLookSeconds) {
        fUpdateControllers();
        s.lastPadLook = now;
    }
}

// SDL's events handled; true when there was any. After the frame's sleep the display is
// not asked for events: the loop's own call, at the start of the next frame, takes every
// one that came meanwhile, before the game looks at its input. (At least every
// kMaxUnpolledSeconds all the same.)
bool drainEvents(LoopState& s, bool frameBegins) {
    const uint64_t pollTime = SDL_GetPerformanceCounter();
    if (!s.nearDeadline || frameBegins || seconds(pollTime - s.lastPump) > kMaxUnpolledSeconds) {
        pump(s, pollTime);
        s.lastPump = pollTime;
    }
    SDL_Event e;
    bool any = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handleEvent(e);
        any = true;
    }
    return any;
}

}  // namespace

int ProcessMessage() {
    LoopState& s = loop();
    if (!fInitialised()) return -1;
    const uint64_t now = SDL_GetPerformanceCounter();
    const bool polling =
        s.lastMessageEnd != 0 && secondsSince(s.lastMessageEnd) < kPollingGapSeconds;
    // The wait's first call sleeps once, in startWait, and not again below.
    const bool waitStarts = s.flipped;
    if (s.flipped) {
        startWait(s, now);
    } else if (gNowCalls == 1) {
        // The timer's poll: one look at the clock since its last call.
        gPolled = true;
        gPolledMs = gLastSeenMs;
    }
    // The frame timer's wait ends with two clock reads in a row (the last check, then the
    // new frame's start): the call after them is the loop's own, at the start of a frame.
    const bool frameBegins = gNowCalls >= 2;
    gNowCalls = 0;
    if (frameBegins) {
        s.waitHistory.fNoteEnd(gPrevSeenMs, gLastSeenMs, gPolled && gPrevSeenMs == gPolledMs + 1);
        gPolled = false;
    }
    const bool any = drainEvents(s, frameBegins);
    fRestSoundWhenQuiet();
    // A frame timer polling us in a loop gets a short sleep per empty poll, so waiting
    // out a frame costs a sliver of a core instead of all of it. The loop's own call
    // does not sleep, or a wake-up a little late would make the frame start a whole
    // millisecond late.
    if (!any && fSwitches().yield && polling && !frameBegins && !waitStarts) {
        if (s.nearDeadline) {
            sleepToNextTick(s);
        } else {
            sleepFor(std::chrono::duration<double>(kYieldTime).count());
        }
    }
    fSnapshotKeyboard();
    fUpdateShellFrame();
    s.lastMessageEnd = SDL_GetPerformanceCounter();
    return fClosed() ? -1 : 0;
}

// Milliseconds from the performance counter. SDL_GetTicks of SDL 2.26 rounds badly across
// second boundaries (one tick a second lasts 2 ms, two others 0.6 and 0.4 ms), which
// alone would put two frames a second 1 ms off their length.
int GetNowCount(int /*useHighResolution*/) {
    const uint64_t ms = nowMs();
    gPrevSeenMs = gLastSeenMs;
    gLastSeenMs = ms;
    ++gNowCalls;
    return static_cast<int>(static_cast<uint32_t>(ms));
}
