// Drops a file on a window the way a file manager does, speaking XDND (version 5) from a
// source window of its own:
//   xdnd_drop WINDOW FILE
// Enter (offering text/uri-list), a position over the window's middle, the drop once the
// window accepts, the file's URI when it asks for the selection, and its "finished".
// Every wait is bounded (5 s); exit 0 when the window took the drop, 1 when it refused or
// did not answer (naming which step), 2 for a usage error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The highest protocol version spoken; main announces the lower of this and the window's own.
constexpr long kVersion = 5;
// Counted once from the position message, so the answer to it, the selection request and the
// finish share these five seconds.
constexpr auto kWait = std::chrono::seconds(5);

// Atoms are numbers given out by the X server, so they are looked up once per connection and then
// compared with incoming messages. Passing False creates a name the server doesn't know yet.
struct Atoms {
    Atom aware, enter, position, status, drop, finished, selection, copy, uriList;
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uriList(XInternAtom(d, "text/uri-list", False)) {}
};

// A file:// URI with every byte outside the unreserved set escaped.
std::string fileUri(const std::string& path) {
    std::string uri = "file://";
    // Unsigned, so that a byte above 127 formats as two digits: 0xC3 gives %C3, where a negative
    // char would widen to FFFFFFC3.
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    // text/uri-list ends each line with CR LF, even a single one.
    return uri + "\r\n";
}

void send(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    // With no event mask the event goes to the client that created the window, whatever events it
    // has selected.
    XSendEvent(d, to, False, NoEventMask, &e);
    XFlush(d);
}

// The next event, waiting at most until the deadline; false when none came.
bool nextEvent(Display* d, std::chrono::steady_clock::time_point deadline, XEvent& e) {
    for (;;) {
        // Xlib may already have read events into its own queue, where select on the socket can't
        // see them, so the queue is checked before each sleep.
        if (XPending(d) > 0) {
            XNextEvent(d, &e);
            return true;
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(d), &fds);
        // The result isn't needed: after a timeout, a signal or incoming data alike, the loop
        // looks at the queue and the deadline again.
        select(ConnectionNumber(d) + 1, &fds, nullptr, nullptr, &tv);
    }
}

// Hands the URI to whoever asks for the drop's selection.
void answerRequest(Display* d, const XSelectionRequestEvent& r, const Atoms& a,
                   const std::string& uri) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    // None tells the requestor that the conversion was refused; it stays for any target but
    // text/uri-list.
    reply.xselection.property = None;
    if (r.target == a.uriList && r.property != None) {
        // The data must be in place before the notification, since the requestor reads the
        // property on receiving it.
        XChangeProperty(d, r.requestor, r.property, a.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uri.data()),
                        static_cast<int>(uri.size()));
        reply.xselection.property = r.property;
    }
    XSendEvent(d, r.requestor, False, NoEventMask, &reply);
    XFlush(d);
}

int fail(const char* step) {
    std::fprintf(stderr, "xdnd_drop: %s\n", step);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW FILE\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return fail("no display");
    const Atoms a(d);
    // Base 0 takes the window id in decimal or, with 0x, in hexadecimal.
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const std::string uri = fileUri(std::filesystem::absolute(argv[2]).string());

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with a count of zero.
    if (XGetWindowProperty(d, target, a.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                           &data) != Success ||
        count == 0) {
        return fail("the window is not XdndAware");
    }
    // Xlib hands over 32-bit property items as longs. A window announcing 3 gives min(5, 3) = 3.
    const long version = std::min<long>(kVersion, *reinterpret_cast<long*>(data));
    XFree(data);

    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Owned before the first message, because the window may ask for the selection as soon as it
    // hears of the drag.
    XSetSelectionOwner(d, a.selection, source, CurrentTime);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, target, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // XDND positions are in root coordinates: a 640x480 window whose inside starts at (100, 50)
    // gives (420, 290).
    XTranslateCoordinates(d, target, DefaultRootWindow(d), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);

    // The version sits in the top byte; the clear lowest bit says that the three slots at the end
    // hold the whole list of types.
    send(d, target, a.enter, static_cast<long>(source), version << 24, static_cast<long>(a.uriList),
         None, None);
    // x fills the upper 16 bits and y the lower: (420, 290) packs to 0x01A40122.
    send(d, target, a.position, static_cast<long>(source), 0, (x << 16) | y, CurrentTime,
         static_cast<long>(a.copy));
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    bool dropped = false;
    XEvent e;
    while (nextEvent(d, deadline, e)) {
        if (e.type == SelectionRequest) {
            answerRequest(d, e.xselectionrequest, a, uri);
        } else if (e.type == ClientMessage && e.xclient.message_type == a.status) {
            // A window may send its status more than once; the drop must go out only once.
            if (dropped) continue;
            if ((e.xclient.data.l[1] & 1) == 0) return fail("the window refused the drop");
            send(d, target, a.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (e.type == ClientMessage && e.xclient.message_type == a.finished) {
            // The connection stays open until here because closing it destroys the source window
            // and gives up the selection.
            XCloseDisplay(d);
            return 0;
        }
    }
    return fail(dropped ? "no XdndFinished after the drop" : "no XdndStatus for the position");
}
