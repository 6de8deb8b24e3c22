// Window, message loop and clock.
#include <SDL_image.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/WideChar.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlTestHooks.h"

namespace sdlplat {

State& state() {
    static State s;
    return s;
}

int newHandle() { return state().nextHandle++; }

}  // namespace sdlplat

using namespace sdlplat;

namespace {

// A poll that finds nothing to do sleeps this long; with the ~0.07 ms oversleep of a
// short sleep here, a waiting frame still sees every millisecond tick within ~0.4 ms.
constexpr auto kYieldTime = std::chrono::microseconds(300);
// Calls closer together than this are a polling wait, not the loop's once-a-frame call.
constexpr double kPollingGapSeconds = 0.001;

void loadIcon(SDL_Window* window) {
    // The icon resource of the game is a picture next to its data.
    std::vector<uint32_t> px;
    int w = 0;
    int h = 0;
    if (!fReadPicture(kIconFile, px, w, h)) return;
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

// Whether this process named the empty compose table (fPrepareEnvironment).
bool gComposeNamed = false;

// Once every thread of the platform has ended: the environment as the process found it.
void restoreEnvironment() {
    if (gComposeNamed) ::unsetenv("XCOMPOSEFILE");
    gComposeNamed = false;
}

bool hintIs(const char* name, const char* value) {
    const char* v = SDL_GetHint(name);
    return v != nullptr && SDL_strcasecmp(v, value) == 0;
}

// The renderer "auto" picks, and why (fRendererChoice). GL on a software rasteriser
// costs several times the CPU, threads and memory of SDL's software renderer and 50 ms
// of start-up, for nothing this game draws.
const char* gChoiceReason = "";
bool gProbeWithoutDevice = false;

bool gpuDeviceNode() {
    return ::access("/dev/dri", F_OK) == 0 || ::access("/dev/nvidia0", F_OK) == 0;
}

bool softwareRasteriser(const char* name) {
    if (name == nullptr) return true;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (SDL_strcasestr(name, soft) != nullptr) return true;
    }
    return false;
}

// The name of the GL renderer behind a throwaway context on a hidden window; null when
// there is no GL at all. Costs a context, not a whole renderer.
std::string probeGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
        if (text != nullptr) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

// Whether "auto" takes the accelerated renderer: only where GL runs on a real GPU.
bool autoAccelerated() {
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        driver != nullptr && *driver != '\0') {
        gChoiceReason = "SDL_RENDER_DRIVER names a renderer";
        return true;
    }
    if (!gpuDeviceNode() && !gProbeWithoutDevice) {
        gChoiceReason = "no GPU device";
        return false;
    }
    static std::string probed;
    probed = probeGlRenderer();
    if (probed.empty()) {
        gChoiceReason = "no GL";
        return false;
    }
    if (softwareRasteriser(probed.c_str())) {
        probed = "software GL: " + probed;
        gChoiceReason = probed.c_str();
        return false;
    }
    probed = "GPU: " + probed;
    gChoiceReason = probed.c_str();
    return true;
}

// The software renderer presents through the window surface directly: through a GL
// texture it starts a pile of threads and costs several times more per frame.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// The renderer the options ask for: "auto" the accelerated one on a real GPU only,
// "software" and "accelerated" either regardless. SDL_RENDER_DRIVER=software always
// means software. An accelerated renderer that SDL itself reports as unaccelerated is
// replaced by the software one under "auto".
// Whether to try the accelerated renderer; made before the game's window opens, so a
// GL probe's window comes and goes first.
bool wantAccelerated() {
    const State& s = state();
    const ERendererChoice choice = s.optionsSet ? s.options.renderer : ERendererChoice::Auto;
    if (hintIs(SDL_HINT_RENDER_DRIVER, "software")) {
        gChoiceReason = "SDL_RENDER_DRIVER=software";
        return false;
    }
    if (choice == ERendererChoice::Software) {
        gChoiceReason = "renderer = software";
        return false;
    }
    if (choice == ERendererChoice::Accelerated) {
        gChoiceReason = "renderer = accelerated";
        return true;
    }
    return autoAccelerated();
}

SDL_Renderer* createRenderer(SDL_Window* window, bool accelerated, bool vsync) {
    const State& s = state();
    const ERendererChoice choice = s.optionsSet ? s.options.renderer : ERendererChoice::Auto;
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Draws are queued and sent in batches even when a renderer is named; every state
    // change that batching could reorder is flushed for (see fSetScaleMode).
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (accelerated) {
        if (SDL_Renderer* r = SDL_CreateRenderer(
                window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsyncFlag)) {
            SDL_RendererInfo info;
            const bool reallyAccelerated =
                SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
            if (reallyAccelerated || choice == ERendererChoice::Accelerated) return r;
            gChoiceReason = "the accelerated renderer is not accelerated";
            SDL_DestroyRenderer(r);
        }
    }
    return createSoftwareRenderer(window);
}

void toggleFullscreen() {
    State& s = state();
    const bool full = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    s.fullscreenToggles += 1;
}

void handleEvent(const SDL_Event& e) {
    State& s = state();
    switch (e.type) {
        case SDL_QUIT:
            s.closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) s.closed = true;
            fHandleShellEvent(e);
            break;
        case SDL_MOUSEMOTION:
            fHandleShellEvent(e);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0 &&
                e.key.repeat == 0) {
                toggleFullscreen();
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

void sdlplat::fPrepareEnvironment() {
    // The game takes no text (SDL_StopTextInput in PlatformInit), yet X's input method
    // reads the locale's whole table of compose sequences as SDL starts: 10-15 ms of
    // start-up for nothing. An empty table is named unless the player names one.
    if (gComposeNamed || std::getenv("XCOMPOSEFILE") != nullptr) return;
    ::setenv("XCOMPOSEFILE", "/dev/null", 1);
    gComposeNamed = true;
}

// --- Window ---------------------------------------------------------------
int SetWindowIconID(int id) {
    state().iconId = id;
    return 0;
}

int SetMainWindowText(const char* text) {
    State& s = state();
    s.title = fCodePageToUtf8(text, -1);
    if (s.window != nullptr) SDL_SetWindowTitle(s.window, s.title.c_str());
    return 0;
}

int SetGraphMode(int width, int height, int /*colorBits*/, int /*refreshRate*/) {
    State& s = state();
    if (width <= 0 || height <= 0) return -1;
    if (s.initialised) return width == s.width && height == s.height ? 0 : -1;
    s.width = width;
    s.height = height;
    return 0;
}

int ChangeWindowMode(int windowed) {
    State& s = state();
    s.windowed = windowed != 0;
    if (s.window != nullptr) {
        SDL_SetWindowFullscreen(s.window, s.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return 0;
}

int PlatformInit() {
    State& s = state();
    if (s.initialised) return 0;
    fPrepareEnvironment();
    if (!fChooseVideoDriver()) {
        fEndPrefetch();
        restoreEnvironment();
        return -1;
    }
    // No thread of ours runs during SDL_Init: it may fork (fStartPrefetch).
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fReportVideoFailure();
        fEndPrefetch();
        SDL_Quit();
        restoreEnvironment();
        return -1;
    }
    fStartPrefetch();
    // Without a font for the game's texts every menu would be an empty box: fail before
    // a window shows.
    if (!fInitText()) {
        fEndText();
        fEndPrefetch();
        SDL_Quit();
        restoreEnvironment();
        return -1;
    }
    const bool full = s.optionsSet ? s.options.fullscreen : !s.windowed;
    const Uint32 fullscreen = full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    const bool accelerated = wantAccelerated();
    s.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                s.width, s.height, SDL_WINDOW_RESIZABLE | fullscreen);
    if (s.window != nullptr) {
        fInitScreen();
        s.renderer =
            createRenderer(s.window, accelerated, s.vsync || (s.optionsSet && s.options.vsync));
    }
    if (s.renderer != nullptr) {
        SDL_RendererInfo info;
        s.software =
            SDL_GetRendererInfo(s.renderer, &info) == 0 && SDL_strcmp(info.name, "software") == 0;
        s.opaqueFormatId = SDL_PIXELFORMAT_RGB888;
        if (s.software) {
            // A 32-bit window format without alpha: the back buffer copies into the
            // window surface byte for byte.
            const Uint32 windowFormat = SDL_GetWindowPixelFormat(s.window);
            if (SDL_BYTESPERPIXEL(windowFormat) == 4 && !SDL_ISPIXELFORMAT_ALPHA(windowFormat) &&
                SDL_PIXELTYPE(windowFormat) == SDL_PIXELTYPE_PACKED32) {
                s.opaqueFormatId = windowFormat;
            }
        }
        s.back = SDL_CreateTexture(
            s.renderer,
            s.software ? s.opaqueFormatId : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888),
            SDL_TEXTUREACCESS_TARGET, s.width, s.height);
    }
    if (s.back == nullptr) {
        std::fprintf(stderr, "morvane: the game window could not be created: %s\n", SDL_GetError());
        fEndText();
        if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
        if (s.window != nullptr) SDL_DestroyWindow(s.window);
        s.renderer = nullptr;
        s.window = nullptr;
        fEndScreen();
        fEndPrefetch();
        SDL_Quit();
        restoreEnvironment();
        return -1;
    }
    SDL_SetTextureBlendMode(s.back, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(s.renderer, s.back);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_SetWindowMinimumSize(s.window, s.width / 4, s.height / 4);
    // No text entry: keeps an input method from popping up over the game.
    SDL_StopTextInput();

    s.initialised = true;
    s.closed = false;
    s.lastMessageEnd = 0;
    fInitShell();
    // The frame wait's sleeps end on time rather than up to the default 50 us slack late.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    fInitInput();
    fInitSound();
    return 0;
}

int PlatformEnd() {
    State& s = state();
    if (!s.initialised) return -1;
    fWriteFrameLog();
    s.pendingCopies.clear();  // they hold pictures, which go before the renderer
    fEndText();
    fEndShell();
    fEndSound();
    fEndInput();
    fEndImages();
    if (s.scratch != nullptr) SDL_DestroyTexture(s.scratch);
    if (s.upscaled != nullptr) SDL_DestroyTexture(s.upscaled);
    SDL_DestroyTexture(s.back);
    fEndScreen();
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    IMG_Quit();
    SDL_Quit();
    restoreEnvironment();
    // Settings made before PlatformInit and the test switches survive, the rest starts afresh.
    State fresh;
    fresh.width = s.width;
    fresh.height = s.height;
    fresh.windowed = s.windowed;
    fresh.title = s.title;
    fresh.iconId = s.iconId;
    fresh.vsync = s.vsync;
    fresh.options = s.options;
    fresh.optionsSet = s.optionsSet;
    fresh.masterVolume = s.masterVolume;
    fresh.masterMute = s.masterMute;
    fresh.yield = s.yield;
    fresh.opaqueFastPath = s.opaqueFastPath;
    fresh.ownRotation = s.ownRotation;
    fresh.opaqueFormat = s.opaqueFormat;
    fresh.directDraw = s.directDraw;
    fresh.ownBlend = s.ownBlend;
    fresh.rotationSpans = s.rotationSpans;
    fresh.lazyUpload = s.lazyUpload;
    fresh.ownCopy = s.ownCopy;
    fresh.ownScale = s.ownScale;
    fresh.nextHandle = s.nextHandle;  // old handles stay invalid
    s = std::move(fresh);
    return 0;
}

// --- Loop and clock ------------------------------------------------------------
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
// working out the time and going to sleep does not make it longer.
void sleepFor(double duration) {
    if (duration <= 0) return;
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
void sleepAfterFlip(State& s) {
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
void sleepToNextTick(const State& s) {
    const uint64_t ms = nowMs();
    if (ms == gLastSeenMs + 1) return;
    sleepToTick(std::max(ms + 1, s.waitHistory.fEarliestEnd()));
}

}  // namespace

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

int ProcessMessage() {
    State& s = state();
    if (!s.initialised) return -1;
    const uint64_t now = SDL_GetPerformanceCounter();
    const bool polling =
        s.lastMessageEnd != 0 && secondsSince(s.lastMessageEnd) < kPollingGapSeconds;
    // The wait's first call sleeps once, in sleepAfterFlip, and not again below.
    const bool waitStarts = s.flipped;
    if (s.flipped) {
        // The wait's first call: the frame began when the call before the flip ended.
        s.flipped = false;
        if (!s.settled) {
            // What the first frame did not need, done in its wait.
            s.settled = true;
            if (s.iconId >= 0) loadIcon(s.window);
            fStartControllers();
            fOpenWaitingFonts();
        }
        s.nearDeadline = false;
        gPolled = false;
        s.frameStart = s.flipFrameStart;
        if (std::vector<double>* log = frameLog()) log->push_back(1000.0 * seconds(s.frameStart));
        // Pictures still waiting for their first draw are made ready in the slack, so
        // the first frame that shows them is not a long one.
        if (!s.pendingPairs.empty() && s.frameStart != 0 &&
            seconds(now - s.frameStart) < kReadyBeforeSeconds) {
            fReadySomeWaiting(kReadyBudgetSeconds);
        }
        if (s.yield && s.frameStart != 0) sleepAfterFlip(s);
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
    // After the frame's sleep the display is not asked for events: the loop's own
    // call, at the start of the next frame, takes every one that came meanwhile, before
    // the game looks at its input. (At least every kMaxUnpolledSeconds all the same.)
    const uint64_t pollTime = SDL_GetPerformanceCounter();
    if (!s.nearDeadline || frameBegins || seconds(pollTime - s.lastPump) > kMaxUnpolledSeconds) {
        SDL_PumpEvents();
        s.lastPump = pollTime;
    }
    SDL_Event e;
    bool any = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handleEvent(e);
        any = true;
    }
    // A frame timer polling us in a loop gets a short sleep per empty poll, so waiting
    // out a frame costs a sliver of a core instead of all of it. The loop's own call
    // does not sleep, or a wake-up a little late would make the frame start a whole
    // millisecond late.
    if (!any && s.yield && polling && !frameBegins && !waitStarts) {
        if (s.nearDeadline) {
            sleepToNextTick(s);
        } else {
            sleepFor(std::chrono::duration<double>(kYieldTime).count());
        }
    }
    fSnapshotKeyboard();
    fUpdateShellFrame();
    s.lastMessageEnd = SDL_GetPerformanceCounter();
    return s.closed ? -1 : 0;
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

int SetWaitVSyncFlag(int flag) {
    State& s = state();
    s.vsync = flag != 0;
    if (s.renderer != nullptr) SDL_RenderSetVSync(s.renderer, s.vsync ? 1 : 0);
    return 0;
}

// --- Test hooks ------------------------------------------------------------------
void fSetProcessMessageYield(bool on) { state().yield = on; }

void fResizeWindow(int width, int height) {
    if (state().window != nullptr) SDL_SetWindowSize(state().window, width, height);
}

bool fWindowFullscreen() {
    return state().window != nullptr &&
           (SDL_GetWindowFlags(state().window) & SDL_WINDOW_FULLSCREEN) != 0;
}

const char* fRendererChoice() { return gChoiceReason; }
void fSetRendererProbeWithoutDevice(bool on) { gProbeWithoutDevice = on; }

const char* fRendererName() {
    SDL_RendererInfo info;
    if (state().renderer == nullptr || SDL_GetRendererInfo(state().renderer, &info) != 0) return "";
    return info.name;
}
