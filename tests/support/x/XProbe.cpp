// A second X client for the real-window tests, and what they cannot ask xdotool:
//   x_probe cursor          prints "shown" or "hidden": the arrow the X server draws now
//   x_probe find TITLE      prints the id of the window of that title, waiting up to 5 s
//                           (xdotool misses SDL's boxes)
//   x_probe window TITLE    maps a small window of its own and keeps it until killed
//   x_probe wm-hide WINDOW  marks the window hidden the way a compositing window manager
//   x_probe wm-show WINDOW  minimises and restores it (_NET_WM_STATE, no unmapping)
//   x_probe wm [--now]      prints the name of the window manager that manages the screen,
//                           waiting up to 10 s for one (--now: no wait); exit 1 without
//   x_probe framed WINDOW   prints "framed" when a manager has put the window in a frame of
//                           its own, "bare" when it is a child of the root window
//   x_probe unanswered      prints a display name (":N") that no X server answers, and keeps
//                           it so until ended (SIGTERM, SIGINT or SIGHUP)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/ReservedDisplay.h"

namespace {

Display* open() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "x_probe: no display\n");
        std::exit(2);
    }
    return d;
}

int cursor() {
    Display* d = open();
    int event = 0;
    int error = 0;
    if (!XFixesQueryExtension(d, &event, &error)) {
        std::fprintf(stderr, "x_probe: the X server has no XFIXES\n");
        return 2;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (image == nullptr) return 2;
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i) {
        visible = visible || (image->pixels[i] >> 24) != 0;
    }
    XFree(image);
    XCloseDisplay(d);
    std::printf("%s\n", visible ? "shown" : "hidden");
    return 0;
}

Window named(Display* d, Window w, const char* title) {
    // WM_NAME as it is stored, STRING or UTF8_STRING (SDL's boxes use the latter).
    XTextProperty name{};
    if (XGetWMName(d, w, &name) != 0 && name.value != nullptr) {
        const bool same =
            std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
        XFree(name.value);
        if (same) return w;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) found = named(d, children[i], title);
        if (children != nullptr) XFree(children);
    }
    return found;
}

int find(const char* title) {
    Display* d = open();
    for (int i = 0; i < 250; ++i) {
        if (const Window w = named(d, DefaultRootWindow(d), title)) {
            std::printf("%lu\n", w);
            XCloseDisplay(d);
            return 0;
        }
        ::usleep(20000);
    }
    XCloseDisplay(d);
    return 1;
}

int window(const char* title) {
    Display* d = open();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 160, 120, 0, 0,
                                         WhitePixel(d, DefaultScreen(d)));
    XStoreName(d, w, title);
    XMapWindow(d, w);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

// What a window manager that keeps minimised windows mapped does: the state property only.
int wmState(const char* id, bool hidden) {
    Display* d = open();
    const Window w = std::strtoul(id, nullptr, 0);
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom hiddenAtom = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    if (hidden) {
        XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&hiddenAtom), 1);
    } else {
        XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

// The last X error this client was sent (its code), 0 when none: probing a manager's
// window that has just gone must not end the probe.
int lastError = 0;
int noteError(Display*, XErrorEvent* e) {
    lastError = e->error_code;
    return 0;
}

// The values of a 32-bit property of window w of the given type; empty when it has none
// or the window is gone.
std::vector<unsigned long> longs(Display* d, Window w, const char* property, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    lastError = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 64, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        lastError == 0 && actual == type && format == 32 && data != nullptr) {
        const auto* v = reinterpret_cast<const unsigned long*>(data);
        values.assign(v, v + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

// Why no window manager manages the screen now, or "" when one does (its name in `name`):
// the EWMH check window names itself, and the root window's redirect is held, which only
// a running manager does.
std::string noManager(Display* d, std::string& name) {
    const Window root = DefaultRootWindow(d);
    const auto onRoot = longs(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (onRoot.size() != 1) return "no _NET_SUPPORTING_WM_CHECK on the root window";
    const Window check = onRoot[0];
    const auto onCheck = longs(d, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (onCheck.size() != 1 || onCheck[0] != check) {
        return "the manager's check window is gone (a manager that ended)";
    }
    XTextProperty text{};
    name = "(unnamed)";
    lastError = 0;
    if (XGetTextProperty(d, check, &text, XInternAtom(d, "_NET_WM_NAME", False)) != 0 &&
        text.value != nullptr) {
        name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
    }
    lastError = 0;
    XSelectInput(d, root, SubstructureRedirectMask);
    XSync(d, False);
    if (lastError != BadAccess) {
        XSelectInput(d, root, NoEventMask);
        XSync(d, False);
        return "the root window's redirect is free: nothing places the windows";
    }
    return "";
}

int manager(bool wait) {
    Display* d = open();
    XSetErrorHandler(noteError);
    std::string name;
    std::string why;
    for (int i = 0; i < (wait ? 200 : 1); ++i) {
        why = noManager(d, name);
        if (why.empty()) {
            std::printf("%s\n", name.c_str());
            XCloseDisplay(d);
            return 0;
        }
        ::usleep(50000);
    }
    XCloseDisplay(d);
    std::fprintf(stderr, "x_probe: %s: %s\n",
                 wait ? "gave up after 10 s waiting for a window manager" : "no window manager",
                 why.c_str());
    return 1;
}

int framed(const char* id) {
    Display* d = open();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const Status ok =
        XQueryTree(d, std::strtoul(id, nullptr, 0), &root, &parent, &children, &count);
    if (children != nullptr) XFree(children);
    XCloseDisplay(d);
    if (ok == 0) return 2;
    std::printf("%s\n", parent == root ? "bare" : "framed");
    return 0;
}

CReservedDisplay* held = nullptr;

void giveUp(int) {
    if (held != nullptr) held->release();
    ::_exit(0);
}

int unanswered() {
    CReservedDisplay display;
    if (display.fName().empty()) {
        std::fprintf(stderr, "x_probe: no free display number in :100-:999\n");
        return 1;
    }
    held = &display;
    struct sigaction action {};
    action.sa_handler = giveUp;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    std::printf("%s\n", display.fName().c_str());
    std::fflush(stdout);
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    if (command == "cursor" && argc == 2) return cursor();
    if (command == "find" && argc == 3) return find(argv[2]);
    if (command == "window" && argc == 3) return window(argv[2]);
    if (command == "wm-hide" && argc == 3) return wmState(argv[2], true);
    if (command == "wm-show" && argc == 3) return wmState(argv[2], false);
    if (command == "wm" && argc == 2) return manager(true);
    if (command == "wm" && argc == 3 && std::string(argv[2]) == "--now") return manager(false);
    if (command == "framed" && argc == 3) return framed(argv[2]);
    if (command == "unanswered" && argc == 2) return unanswered();
    std::fprintf(stderr,
                 "usage: x_probe cursor | find TITLE | window TITLE | wm-hide WINDOW | "
                 "wm-show WINDOW | wm [--now] | framed WINDOW | unanswered\n");
    return 2;
}
