// The renderer choice. GL on a software rasteriser costs several times the CPU, threads
// and memory of SDL's software renderer and 50 ms of start-up, for nothing this game
// draws: "auto" takes GL only on a real GPU.
#include "platform/sdl/SdlRenderer.h"

#include <string>

#include "os/Process.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlTestHooks.h"
#include "platform/sdl/SdlWindow.h"
#ifdef MORVANE_WAYLAND
#include "platform/sdl/SdlWaylandShm.h"
#endif

namespace sdlplat {

namespace {

// Why the renderer was chosen (fRendererChoice).
const char* gChoiceReason = "";

bool hintIs(const char* name, const char* value) {
    const char* v = SDL_GetHint(name);
    return v != nullptr && SDL_strcasecmp(v, value) == 0;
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
    if (!os::fGpuMayBeThere() && !fSwitches().probeWithoutDevice) {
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
// texture it starts a pile of threads and costs several times more per frame. Wayland
// gives SDL no window surface of its own: there the game presents through shared memory
// of its own (SdlWaylandShm.h), and where that cannot be, through the texture (SDL
// decides once, at the first renderer, so it is chosen before).
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
#ifdef MORVANE_WAYLAND
    if (SDL_Renderer* own = fCreateWaylandRenderer(window)) return own;
#endif
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, fOnWayland() ? "1" : "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

// "auto" the accelerated renderer on a real GPU only, "software" and "accelerated"
// either regardless. SDL_RENDER_DRIVER=software always means software.
bool fWantAccelerated() {
    const ERendererChoice choice = fOptions().renderer;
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

// An accelerated renderer that SDL itself reports as unaccelerated is replaced by the
// software one under "auto".
SDL_Renderer* fCreateRenderer(SDL_Window* window, bool accelerated, bool vsync) {
    const ERendererChoice choice = fOptions().renderer;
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

}  // namespace sdlplat

// --- Test hooks ------------------------------------------------------------------
const char* fRendererChoice() { return sdlplat::gChoiceReason; }
