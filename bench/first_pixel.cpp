// The time from a program's exec to the first pixel on the X screen that is not black:
// runs the command and watches the screen (the X server's root window, shown black with
// Xvfb -br) through shared memory, a look every half millisecond, from DISPLAY.
//
//   bench_first_pixel COMMAND [ARG...]
//
// Prints the milliseconds, then ends the command. Exit 1 when nothing shows in 10 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

double nowMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Whether any pixel of the image is not black.
bool anyLit(const XImage* image) {
    for (int y = 0; y < image->height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
        uint32_t any = 0;
        for (int x = 0; x < image->width; ++x) any |= row[x];
        if ((any & 0x00FFFFFFu) != 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_first_pixel COMMAND [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "first_pixel: no X display with shared memory\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    DefaultDepth(display, screen), ZPixmap, nullptr, &shm,
                                    DisplayWidth(display, screen), DisplayHeight(display, screen));
    shm.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    if (anyLit(image)) {
        std::fprintf(stderr, "first_pixel: the screen is not black before the start\n");
        return 2;
    }
    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int code = 1;
    while (nowMs() - start < 10000) {
        XShmGetImage(display, root, image, 0, 0, AllPlanes);
        if (anyLit(image)) {
            std::printf("%.2f\n", nowMs() - start);
            code = 0;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        const timespec pause{0, 500000};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    return code;
}
