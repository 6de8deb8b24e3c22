#include "platform/sdl/SdlWaylandWindow.h"

#include <SDL_vulkan.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sdl/SdlWindow.h"

namespace sdlplat {

// The table's module, built with the game (cmake/EmbedBytes.cmake).
extern const unsigned char kWaylandTable[];
extern const unsigned long kWaylandTable_size;

namespace {

bool gTableLoaded = false;

// The table's module written to an anonymous file and loaded from there: nothing of it
// lies on disk, and its one name is seen by SDL alone (loaded local).
bool loadTable() {
    const int fd = memfd_create("morvane-window-table", MFD_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("no anonymous file for the window's table");
        return false;
    }
    unsigned long written = 0;
    while (written < kWaylandTable_size) {
        const ssize_t n = write(fd, kWaylandTable + written, kWaylandTable_size - written);
        if (n <= 0) break;
        written += static_cast<unsigned long>(n);
    }
    bool loaded = false;
    if (written == kWaylandTable_size) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        loaded = SDL_Vulkan_LoadLibrary(path) == 0;
    } else {
        SDL_SetError("the window's table could not be written");
    }
    close(fd);  // a loaded module keeps its own mapping
    return loaded;
}

}  // namespace

Uint32 fWaylandWindowFlag(bool accelerated) {
    if (accelerated || !fOnWayland()) return 0;
    if (!gTableLoaded) {
        gTableLoaded = loadTable();
        if (!gTableLoaded) {
            std::fprintf(stderr, "morvane: the Wayland window is made with GL: %s\n",
                         SDL_GetError());
        }
    }
    return gTableLoaded ? SDL_WINDOW_VULKAN : 0;
}

void fWaylandWindowClosed() {
    if (gTableLoaded) SDL_Vulkan_UnloadLibrary();
    gTableLoaded = false;
}

}  // namespace sdlplat
