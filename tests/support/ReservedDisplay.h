// An X display name that no server answers, held so for the life of the object: what a
// player has whose X session has ended. A number whose server files are all absent is
// taken with the lock file X servers honour (it names this live process), so no server
// starts there while a test uses it, whatever servers run beside the test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class CReservedDisplay {
public:
    CReservedDisplay() {
        for (int n = 100; n < 1000 && name.empty(); ++n) {
            if (taken(n)) continue;
            const std::string path = "/tmp/.X" + std::to_string(n) + "-lock";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd < 0) continue;  // another was first
            char pid[16];
            const int length =
                std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
            const bool written = ::write(fd, pid, static_cast<size_t>(length)) == length;
            ::close(fd);
            if (!written) {
                ::unlink(path.c_str());
                continue;
            }
            lock = path;
            name = ":" + std::to_string(n);
        }
    }
    ~CReservedDisplay() {
        if (!lock.empty()) ::unlink(lock.c_str());
    }
    CReservedDisplay(const CReservedDisplay&) = delete;
    CReservedDisplay& operator=(const CReservedDisplay&) = delete;

    // ":N", or "" when every number in :100-:999 was in use.
    const std::string& fName() const { return name; }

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

    std::string lock;
    std::string name;
};
