// An X display name that no server answers, held so for the life of the object: what a
// player has whose X session has ended. Whatever servers run beside the test, none can
// start there meanwhile:
// - a server started on that number finds its lock file taken (it names this live process);
// - a server that picks its own number (-displayfd) skips it, because the number's
//   abstract socket is taken: bound here, never listened on, so a client's connection is
//   refused there, and there is no socket file to fall back to.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class CReservedDisplay {
public:
    CReservedDisplay() {
        for (int n = 100; n < 1000 && name.empty(); ++n) {
            if (!taken(n)) hold(n);
        }
    }
    ~CReservedDisplay() { release(); }
    CReservedDisplay(const CReservedDisplay&) = delete;
    CReservedDisplay& operator=(const CReservedDisplay&) = delete;

    // ":N", or "" when every number in :100-:999 was in use.
    const std::string& fName() const { return name; }

    // Gives the display up (also what the destructor does); safe from a signal handler.
    void release() {
        if (socketFd >= 0) ::close(socketFd);
        socketFd = -1;
        if (lock[0] != '\0') ::unlink(lock);
        lock[0] = '\0';
    }

private:
    // A lock, a socket file, or an abstract socket (which leaves no file) of display n.
    static bool taken(int n) {
        std::error_code ignored;
        const std::string number = std::to_string(n);
        if (std::filesystem::exists("/tmp/.X" + number + "-lock", ignored) ||
            std::filesystem::exists("/tmp/.X11-unix/X" + number, ignored)) {
            return true;
        }
        std::ifstream sockets("/proc/net/unix");
        const std::string abstract = "@/tmp/.X11-unix/X" + number;
        for (std::string line; std::getline(sockets, line);) {
            if (line.size() >= abstract.size() &&
                line.compare(line.size() - abstract.size(), abstract.size(), abstract) == 0) {
                return true;
            }
        }
        return false;
    }

    void hold(int n) {
        char path[64];
        std::snprintf(path, sizeof path, "/tmp/.X%d-lock", n);
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0444);
        if (fd < 0) return;  // another was first
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        const bool written = ::write(fd, pid, static_cast<size_t>(length)) == length;
        ::close(fd);
        std::memcpy(lock, path, sizeof path);
        socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Abstract: a leading NUL, then the name, unterminated.
        const int size = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                       "/tmp/.X11-unix/X%d", n);
        const socklen_t addressSize =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
        if (!written || socketFd < 0 ||
            ::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), addressSize) != 0) {
            release();
            return;
        }
        name = ":" + std::to_string(n);
    }

    char lock[64] = "";
    int socketFd = -1;
    std::string name;
};
