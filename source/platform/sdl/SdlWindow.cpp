// The window: its settings, its opening and closing, full screen, and the platform's life.
#include "platform/sdl/SdlWindow.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <string>

#include "os/Environment.h"
#include "platform/Platform.h"
#include "platform/WideChar.h"
#include "platform/sdl/SdlPlacement.h"
#include "platform/sdl/SdlShell.h"
#ifdef MORVANE_WAYLAND
#include "platform/sdl/SdlWaylandWindow.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/sdl/SdlWeb.h"
#endif

namespace sdlplat {

namespace {

// Made before PlatformInit; they outlive PlatformEnd.
struct WindowSettings {
    int width = 640;
    int height = 480;
    bool windowed = true;
    std::string title = "Morvane";
    int iconId = -1;
    // The shell's options (PlatformSetOptions); fullscreen overrides windowed once set.
    SPlatformOptions options;
    bool optionsSet = false;
    int nextHandle = 1;  // old handles stay invalid
};

// The window while the platform is up.
struct WindowState {
    bool initialised = false;
    bool closed = false;
    SDL_Window* window = nullptr;
    int fullscreenToggles = 0;
    bool fitFullscreen = false;  // full screen as last seen by the flip (fFitXWindow)
    int fitCountdown = 0;        // frames until the X window is checked against it
    int windowedW = 0;           // the window's size when last seen out of full screen
    int windowedH = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* xDisplay = nullptr;  // SDL's connection to the X server, where it is one
#endif
};

WindowSettings& settings() {
    static WindowSettings s;
    return s;
}

WindowState& window() {
    static WindowState w;
    return w;
}

// Whether this process named the empty compose table (fPrepareEnvironment).
bool gComposeNamed = false;

#if defined(SDL_VIDEO_DRIVER_X11)
// X11 without a window manager: going full screen, SDL takes the screen's size for the
// window, but nobody resizes the X window, which then shows a corner of the frame. A
// while after each change the X window is checked against SDL's size and, when a
// window manager has not settled it by then, resized to it. Xlib is loaded the way SDL
// loads it, so the game does not link it.
struct XlibCalls {
    using GetGeometry = int (*)(Display*, Drawable, Window*, int*, int*, unsigned int*,
                                unsigned int*, unsigned int*, unsigned int*);
    using MoveResize = int (*)(Display*, Window, int, int, unsigned int, unsigned int);
    using Flush = int (*)(Display*);
    using EventsQueued = int (*)(Display*, int);
    GetGeometry getGeometry = nullptr;
    MoveResize moveResize = nullptr;
    Flush flush = nullptr;
    EventsQueued eventsQueued = nullptr;
};

const XlibCalls& xlib() {
    static const XlibCalls calls = [] {
        XlibCalls c;
        if (void* lib = SDL_LoadObject("libX11.so.6")) {
            c.getGeometry =
                reinterpret_cast<XlibCalls::GetGeometry>(SDL_LoadFunction(lib, "XGetGeometry"));
            c.moveResize =
                reinterpret_cast<XlibCalls::MoveResize>(SDL_LoadFunction(lib, "XMoveResizeWindow"));
            c.flush = reinterpret_cast<XlibCalls::Flush>(SDL_LoadFunction(lib, "XFlush"));
            c.eventsQueued =
                reinterpret_cast<XlibCalls::EventsQueued>(SDL_LoadFunction(lib, "XEventsQueued"));
        }
        return c;
    }();
    return calls;
}
#endif

#ifndef __EMSCRIPTEN__  // the page sizes the browser's canvas
// Frames after a change of full screen at which the X window is checked.
constexpr int kFitCheckFrames = 20;

// Back from full screen: the size the window had before, which the resize made for
// full screen may have replaced.
void restoreWindowedSize(const WindowState& w) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(w.window, &width, &height);
    if (width != w.windowedW || height != w.windowedH) {
        SDL_SetWindowSize(w.window, w.windowedW, w.windowedH);
        SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X window resized to SDL's idea of the window, where the two differ.
void matchXWindow(SDL_Window* sdlWindow, bool full) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XlibCalls& x = xlib();
    if (x.getGeometry == nullptr || x.moveResize == nullptr || x.flush == nullptr) return;
    Window root = 0;
    int left = 0;
    int top = 0;
    unsigned int realW = 0;
    unsigned int realH = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (x.getGeometry(info.info.x11.display, info.info.x11.window, &root, &left, &top, &realW,
                      &realH, &border, &depth) == 0) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    if (static_cast<int>(realW) == w && static_cast<int>(realH) == h) return;
    if (full) {
        left = 0;
        top = 0;
    }
    x.moveResize(info.info.x11.display, info.info.x11.window, left, top,
                 static_cast<unsigned int>(w), static_cast<unsigned int>(h));
    x.flush(info.info.x11.display);
}

#else
// An SDL without X11 has no X window to match.
void matchXWindow(SDL_Window*, bool) {}
#endif
#endif  // __EMSCRIPTEN__

}  // namespace

int fFrameWidth() { return settings().width; }
int fFrameHeight() { return settings().height; }
const SPlatformOptions& fOptions() { return settings().options; }

SPlatformOptions fOptionsNow() {
    const WindowSettings& s = settings();
    SPlatformOptions now = s.options;
    if (window().window != nullptr) {
        now.fullscreen = fWindowIsFullscreen();
    } else if (!s.optionsSet) {
        now.fullscreen = !s.windowed;
    }
    return now;
}

void fSetOptions(const SPlatformOptions& options) {
    WindowSettings& s = settings();
    s.options = options;
    s.optionsSet = true;
#ifdef __EMSCRIPTEN__
    // The page scales its canvas and chooses the renderer at its next visit; its full
    // screen needs the player's key or click, which a change made in the game follows.
    fWebTellOptions(options);
    if (window().window != nullptr && options.fullscreen != fWebIsFullscreen()) {
        fWebToggleFullscreen();
    }
#else
    if (SDL_Window* w = window().window) {
        SDL_SetWindowFullscreen(w, options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
#endif
}

int fFullscreenToggles() { return window().fullscreenToggles; }

void fPrepareEnvironment() {
    // The game takes no text (SDL_StopTextInput in PlatformInit), yet X's input method
    // reads the locale's whole table of compose sequences as SDL starts: 10-15 ms of
    // start-up for nothing. An empty table is named unless the player names one (and only
    // for an X window: under Wayland xkbcommon takes no /dev/null for a table).
    if (gComposeNamed || os::fGetEnv("XCOMPOSEFILE") || !fXWindowExpected()) return;
    os::fSetEnv("XCOMPOSEFILE", "/dev/null");
    gComposeNamed = true;
}

void fRestoreEnvironment() {
    if (gComposeNamed) os::fUnsetEnv("XCOMPOSEFILE");
    gComposeNamed = false;
}

bool fOpenWindow([[maybe_unused]] bool accelerated) {
    const WindowSettings& s = settings();
#ifdef __EMSCRIPTEN__
    // The canvas: the page sizes and scales it, and asks for the frame blown up by a whole
    // multiple where its scaling wants one.
    const int scale = fWebFrameScale();
    window().window =
        SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         s.width * scale, s.height * scale, 0);
#else
    const bool full = s.optionsSet ? s.options.fullscreen : !s.windowed;
    const Uint32 fullscreen = full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    WindowState& w = window();
    // High-DPI displays give the renderer their real pixels: the picture scales in those.
    const SFitRect at = fOpeningRect(s.width, s.height);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen;
#ifdef MORVANE_WAYLAND
    if (const Uint32 noGl = fWaylandWindowFlag(accelerated); noGl != 0) {
        w.window = SDL_CreateWindow(s.title.c_str(), at.x, at.y, at.w, at.h, flags | noGl);
        if (w.window == nullptr) {
            std::fprintf(stderr, "morvane: the Wayland window is made with GL: %s\n",
                         SDL_GetError());
            fWaylandWindowClosed();
        }
    }
#endif
    if (w.window == nullptr) {
        w.window = SDL_CreateWindow(s.title.c_str(), at.x, at.y, at.w, at.h, flags);
    }
    if (w.window == nullptr) return false;
    fSettleNewWindow(w.window, s.width, s.height);
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w.window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        xlib().eventsQueued != nullptr) {
        w.xDisplay = info.info.x11.display;
    }
#endif
#endif
    return window().window != nullptr;
}

bool fOnWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "wayland") == 0;
}

bool fDisplayMayHaveEvents() {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = window().xDisplay;
    // Events already read, or (one read of the connection) waiting there.
    constexpr int kQueuedAfterReading = 1;
    return display == nullptr || xlib().eventsQueued(display, kQueuedAfterReading) > 0;
#else
    // Without an X connection to look at, SDL's own poll is asked every time.
    return true;
#endif
}

void fCloseWindow() {
    if (window().window != nullptr) SDL_DestroyWindow(window().window);
#ifdef MORVANE_WAYLAND
    fWaylandWindowClosed();
#endif
    window() = WindowState{};
}

SDL_Window* fWindow() { return window().window; }

bool fWindowIsFullscreen() {
    SDL_Window* w = window().window;
#ifdef __EMSCRIPTEN__
    return w != nullptr && fWebIsFullscreen();
#else
    return w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
#endif
}

void fToggleFullscreen() {
    WindowState& w = window();
#ifdef __EMSCRIPTEN__
    fWebToggleFullscreen();
#else
    SDL_SetWindowFullscreen(w.window, fWindowIsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
#endif
    w.fullscreenToggles += 1;
}

void fNoteClosed() { window().closed = true; }
bool fClosed() { return window().closed; }

bool fIconAsked() { return settings().iconId >= 0; }

#ifdef __EMSCRIPTEN__
// The canvas follows the page's blow-up of the frame (its window may have resized).
bool fFitXWindow() {
    const int scale = fWebFrameScale();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window().window, &width, &height);
    if (width != settings().width * scale || height != settings().height * scale) {
        SDL_SetWindowSize(window().window, settings().width * scale, settings().height * scale);
    }
    return false;
}
#else
bool fFitXWindow() {
    WindowState& w = window();
    const bool full = fWindowIsFullscreen();
    if (full != w.fitFullscreen) {
        w.fitFullscreen = full;
        w.fitCountdown = kFitCheckFrames;
    }
    if (!full && w.fitCountdown == 0) SDL_GetWindowSize(w.window, &w.windowedW, &w.windowedH);
    if (w.fitCountdown == 0 || --w.fitCountdown != 0) return w.fitCountdown > 0;
    if (!full && w.windowedW > 0) restoreWindowedSize(w);
    matchXWindow(w.window, full);
    return false;
}
#endif

bool fInitialised() { return window().initialised; }

void fSetInitialised(bool on) {
    window().initialised = on;
    window().closed = false;
}

int fNewHandle() { return settings().nextHandle++; }

}  // namespace sdlplat

using namespace sdlplat;

// --- Window ---------------------------------------------------------------
int SetWindowIconID(int id) {
    settings().iconId = id;
    return 0;
}

int SetMainWindowText(const char* text) {
    WindowSettings& s = settings();
    s.title = fCodePageToUtf8(text, -1);
    if (SDL_Window* w = window().window) SDL_SetWindowTitle(w, s.title.c_str());
    return 0;
}

int SetGraphMode(int width, int height, int /*colorBits*/, int /*refreshRate*/) {
    WindowSettings& s = settings();
    if (width <= 0 || height <= 0) return -1;
    if (window().initialised) return width == s.width && height == s.height ? 0 : -1;
    s.width = width;
    s.height = height;
    return 0;
}

int ChangeWindowMode(int windowed) {
    WindowSettings& s = settings();
    s.windowed = windowed != 0;
    if (SDL_Window* w = window().window) {
        SDL_SetWindowFullscreen(w, s.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return 0;
}
