// Preloaded into the game by the Wayland tests: no anonymous file can be made under the
// name the game gives its window's buffers, as on a system where shared memory runs out.
// Every other anonymous file is made as usual.
#include <dlfcn.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int memfd_create(const char* name,
                                                                   unsigned int flags) {
    if (std::strcmp(name, "morvane-frame") == 0) {
        errno = ENOMEM;
        return -1;
    }
    using Create = int (*)(const char*, unsigned int);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "memfd_create"));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return next(name, flags);
}
