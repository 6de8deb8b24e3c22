#include "os/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace os {

uint32_t fProcessId() { return static_cast<uint32_t>(::getpid()); }

bool fProcessRuns(long long pid) {
    if (pid <= 0 || pid > 0x7fffffff) return false;
    // EPERM: it runs, as another user's.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool fGpuMayBeThere() {
    return ::access("/dev/dri", F_OK) == 0 || ::access("/dev/nvidia0", F_OK) == 0;
}

#ifdef __EMSCRIPTEN__
// The browser's random source (crypto.getRandomValues), at most 256 bytes a call.
bool fSystemRandom(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    for (size_t filled = 0; filled < size;) {
        const size_t part = std::min<size_t>(size - filled, 256);
        if (::getentropy(bytes + filled, part) != 0) return false;
        filled += part;
    }
    return true;
}
#else
bool fSystemRandom(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    size_t filled = 0;
    // GRND_NONBLOCK: early in a boot the pool may not be ready; the game does not wait.
    while (filled < size) {
        const ssize_t got = ::getrandom(bytes + filled, size - filled, GRND_NONBLOCK);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled == size) return true;
    // Kernels and sandboxes without the call: the device, which never blocks.
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, bytes + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    return filled == size;
}
#endif

}  // namespace os
