// The window's buffers: each its own anonymous file, mapped, shared with the compositor;
// at most three, one reused only once the compositor has given it back. The renderer's
// surface keeps the frame between flips (the presentation draws straight into it and
// counts on what it left there), so a flip copies it whole into a free buffer.
#include "platform/sdl/SdlWaylandShm.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/SdlWindow.h"

namespace sdlplat {

namespace {

constexpr int kBuffers = 3;
// The longest wait for a buffer given back: about a frame, then the frame is left out.
constexpr int kWaitMs = 17;

struct Buffer {
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    size_t bytes = 0;
    int w = 0;
    int h = 0;
    bool held = false;  // committed, not yet given back
};

struct WaylandState {
    SDL_Window* window = nullptr;
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;  // SDL's: the game attaches its buffers to it
    wl_event_queue* queue = nullptr;
    wl_shm* shm = nullptr;
    bool damageInBuffer = false;  // wl_surface 4 names damage in the buffer's pixels
    std::vector<uint32_t> pixels;
    SDL_Surface* frame = nullptr;  // over `pixels`
    SDL_Renderer* renderer = nullptr;
    std::array<Buffer, kBuffers> buffers;
};

WaylandState& state() {
    static WaylandState s;
    return s;
}

void destroyBuffer(Buffer& b) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    if (b.pixels != nullptr) munmap(b.pixels, b.bytes);
    b = Buffer{};
}

bool stale(const Buffer& b) {
    const SDL_Surface* f = state().frame;
    return b.w != f->w || b.h != f->h;
}

void released(void* data, wl_buffer* /*buffer*/) {
    auto* b = static_cast<Buffer*>(data);
    b->held = false;
    if (stale(*b)) destroyBuffer(*b);
}

const wl_buffer_listener kBufferListener = {released};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t /*version*/) {
    auto* s = static_cast<WaylandState*>(data);
    if (s->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
        s->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

void withdrawn(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener = {announced, withdrawn};

// wl_shm bound on the game's own queue; false when the compositor has none.
bool bindShm(WaylandState& s) {
    s.queue = wl_display_create_queue(s.display);
    if (s.queue == nullptr) return false;
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(s.display));
    if (wrapper == nullptr) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), s.queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (registry == nullptr) return false;
    wl_registry_add_listener(registry, &kRegistryListener, &s);
    const bool answered = wl_display_roundtrip_queue(s.display, s.queue) >= 0;
    wl_registry_destroy(registry);
    return answered && s.shm != nullptr;
}

// A buffer of the frame's size in `b`; false (nothing kept) when it cannot be made.
bool makeBuffer(Buffer& b) {
    WaylandState& s = state();
    const int w = s.frame->w;
    const int h = s.frame->h;
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    const int fd = memfd_create("morvane-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* pixels = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(s.shm, fd, static_cast<int32_t>(bytes));
    b.buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);  // the pool's buffer keeps the memory
    b.pixels = pixels;
    b.bytes = bytes;
    b.w = w;
    b.h = h;
    b.held = false;
    if (b.buffer == nullptr) {
        destroyBuffer(b);
        return false;
    }
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    return true;
}

// A buffer of the frame's size that the compositor does not hold, made where there is
// room; null when every one is held.
Buffer* freeBuffer() {
    WaylandState& s = state();
    for (Buffer& b : s.buffers) {
        if (b.buffer != nullptr && !b.held && !stale(b)) return &b;
    }
    for (Buffer& b : s.buffers) {
        if (b.buffer != nullptr && !b.held) destroyBuffer(b);  // the old size
        if (b.buffer == nullptr) return makeBuffer(b) ? &b : nullptr;
    }
    return nullptr;
}

// Reads and handles the game's queue until a buffer is free or kWaitMs have passed.
Buffer* waitForBuffer() {
    WaylandState& s = state();
    const Uint64 until = SDL_GetTicks64() + kWaitMs;
    Buffer* b = nullptr;
    while ((b = freeBuffer()) == nullptr) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= until) return nullptr;
        if (wl_display_prepare_read_queue(s.display, s.queue) != 0) {
            wl_display_dispatch_queue_pending(s.display, s.queue);
            continue;
        }
        wl_display_flush(s.display);
        pollfd fd{wl_display_get_fd(s.display), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(until - now)) > 0) {
            wl_display_read_events(s.display);
        } else {
            wl_display_cancel_read(s.display);
        }
        if (wl_display_dispatch_queue_pending(s.display, s.queue) < 0) return nullptr;
    }
    return b;
}

// The frame follows the window's size in pixels: SDL's software renderer over a surface
// has no window to follow, so the surface takes the new pixels in place, and the
// renderer's viewport the new size, as SDL does for a window's renderer. After the
// presentation's own watch (SdlPresent.cpp), which took the frame out of the window.
int watchSize(void* /*unused*/, SDL_Event* e) {
    WaylandState& s = state();
    if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED ||
        s.frame == nullptr || e->window.windowID != SDL_GetWindowID(s.window)) {
        return 1;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(s.window, &w, &h);
    if (w <= 0 || h <= 0 || (w == s.frame->w && h == s.frame->h)) return 1;
    SDL_RenderFlush(s.renderer);
    s.pixels.assign(static_cast<size_t>(w) * h, 0);
    s.frame->pixels = s.pixels.data();
    s.frame->w = w;
    s.frame->h = h;
    s.frame->pitch = w * 4;
    SDL_SetClipRect(s.frame, nullptr);
    SDL_Texture* target = SDL_GetRenderTarget(s.renderer);
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_SetRenderTarget(s.renderer, target);
    for (Buffer& b : s.buffers) {
        if (b.buffer != nullptr && !b.held) destroyBuffer(b);
    }
    return 1;
}

// SDL's display and surface, the queue, wl_shm, the frame and one buffer; false with
// the reason in `why`.
bool open(SDL_Window* window, std::string& why) {
    WaylandState& s = state();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
        why = "no Wayland surface";
        return false;
    }
    s.window = window;
    s.display = info.info.wl.display;
    s.surface = info.info.wl.surface;
    s.damageInBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(s.surface)) >= 4;
    if (!bindShm(s)) {
        why = "the compositor has no shared memory";
        return false;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (w <= 0 || h <= 0) {
        why = "the window has no size";
        return false;
    }
    s.pixels.assign(static_cast<size_t>(w) * h, 0);
    s.frame = SDL_CreateRGBSurfaceWithFormatFrom(s.pixels.data(), w, h, 32, w * 4,
                                                 SDL_PIXELFORMAT_RGB888);
    if (s.frame == nullptr) {
        why = SDL_GetError();
        return false;
    }
    if (!makeBuffer(s.buffers[0])) {
        why = "no shared memory for the window's pixels";
        return false;
    }
    s.renderer = SDL_CreateSoftwareRenderer(s.frame);
    if (s.renderer == nullptr) {
        why = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

SDL_Renderer* fCreateWaylandRenderer(SDL_Window* window) {
    if (!fOnWayland()) return nullptr;
    std::string why;
    if (!open(window, why)) {
        std::fprintf(stderr, "morvane: the window is shown through GL: %s\n", why.c_str());
        fEndWayland();
        return nullptr;
    }
    SDL_AddEventWatch(watchSize, nullptr);
    return state().renderer;
}

SDL_Surface* fWaylandSurface() { return state().frame; }

void fWaylandDispatch() {
    WaylandState& s = state();
    if (s.queue != nullptr) wl_display_dispatch_queue_pending(s.display, s.queue);
}

void fWaylandPresent() {
    WaylandState& s = state();
    if (s.frame == nullptr) return;
    fWaylandDispatch();
    Buffer* b = freeBuffer();
    if (b == nullptr) b = waitForBuffer();
    if (b == nullptr) return;
    std::memcpy(b->pixels, s.pixels.data(), b->bytes);
    wl_surface_attach(s.surface, b->buffer, 0, 0);
    if (s.damageInBuffer) {
        wl_surface_damage_buffer(s.surface, 0, 0, b->w, b->h);
    } else {
        wl_surface_damage(s.surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    wl_surface_commit(s.surface);
    b->held = true;
    wl_display_flush(s.display);
}

// The renderer is SDL's to destroy (fCloseScreen, just before).
void fEndWayland() {
    WaylandState& s = state();
    SDL_DelEventWatch(watchSize, nullptr);
    if (s.frame != nullptr && s.surface != nullptr) {
        // The window may outlive this: it keeps no buffer that is gone.
        wl_surface_attach(s.surface, nullptr, 0, 0);
        wl_surface_commit(s.surface);
    }
    for (Buffer& b : s.buffers) destroyBuffer(b);
    if (s.shm != nullptr) wl_shm_destroy(s.shm);
    if (s.queue != nullptr) {
        wl_display_flush(s.display);
        wl_event_queue_destroy(s.queue);
    }
    if (s.frame != nullptr) SDL_FreeSurface(s.frame);
    s = WaylandState{};
}

}  // namespace sdlplat
