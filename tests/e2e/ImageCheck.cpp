// Helpers of the real-window tests.
//   e2e_check match SHOT IMAGE X Y [RX RY RW RH]
// prints the fraction of IMAGE's non-magenta pixels (within the optional rectangle of
// IMAGE) that SHOT shows at offset (X, Y), each channel within 24 of the image's.
//   e2e_check close WINDOW
// asks the window to close the way a window manager's close button does.
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

SDL_Surface* load(const char* path) {
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) {
        std::fprintf(stderr, "e2e_check: cannot read %s: %s\n", path, IMG_GetError());
        std::exit(2);
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgb;
}

const Uint8* at(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

}  // namespace

// Sends WM_DELETE_WINDOW; destroying the window instead would pull it from under the game.
int closeWindow(const char* id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "e2e_check: no display\n");
        return 2;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(id, nullptr, 0);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "close") return closeWindow(argv[2]);
    if (argc < 6 || std::string(argv[1]) != "match") {
        std::fprintf(stderr, "usage: e2e_check match SHOT IMAGE X Y [RX RY RW RH]\n");
        return 2;
    }
    SDL_Surface* shot = load(argv[2]);
    SDL_Surface* image = load(argv[3]);
    const int ox = std::atoi(argv[4]);
    const int oy = std::atoi(argv[5]);
    int rx = 0, ry = 0, rw = image->w, rh = image->h;
    if (argc >= 10) {
        rx = std::atoi(argv[6]);
        ry = std::atoi(argv[7]);
        rw = std::atoi(argv[8]);
        rh = std::atoi(argv[9]);
    }
    long considered = 0;
    long matched = 0;
    for (int y = ry; y < ry + rh && y < image->h; ++y) {
        for (int x = rx; x < rx + rw && x < image->w; ++x) {
            const Uint8* p = at(image, x, y);
            if (p[0] == 255 && p[1] == 0 && p[2] == 255) continue;  // keyed out in the game
            const int sx = ox + x;
            const int sy = oy + y;
            if (sx < 0 || sy < 0 || sx >= shot->w || sy >= shot->h) continue;
            ++considered;
            const Uint8* q = at(shot, sx, sy);
            if (std::abs(p[0] - q[0]) <= 24 && std::abs(p[1] - q[1]) <= 24 &&
                std::abs(p[2] - q[2]) <= 24)
                ++matched;
        }
    }
    std::printf("%.3f\n", considered ? static_cast<double>(matched) / considered : 0.0);
    return 0;
}
