#include "platform/sdl/SdlQuietAlsa.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
namespace sdlplat {

// The browser's sound has no ALSA, and loads no library.
CQuietAlsa::CQuietAlsa() { (void)library; }
CQuietAlsa::~CQuietAlsa() = default;

}  // namespace sdlplat
#else
#include <dlfcn.h>

namespace sdlplat {

namespace {

// snd_lib_error_set_handler's handler, as alsa/error.h declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetHandler = int (*)(AlsaErrorHandler);

void dropMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                 const char* /*format*/, ...) {}

SetHandler setHandler(void* library) {
    return library != nullptr
               ? reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler"))
               : nullptr;
}

}  // namespace

CQuietAlsa::CQuietAlsa() {
    const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
    if (chosen != nullptr && *chosen != '\0') return;
    // The library SDL loads for ALSA, by the same name: one copy, one handler.
    library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (SetHandler set = setHandler(library)) {
        set(dropMessage);
    } else if (library != nullptr) {
        ::dlclose(library);
        library = nullptr;
    }
}

CQuietAlsa::~CQuietAlsa() {
    if (SetHandler set = setHandler(library)) set(nullptr);  // ALSA's own handler again
    // Kept loaded: SDL may still hold the device through it.
}

}  // namespace sdlplat
#endif
