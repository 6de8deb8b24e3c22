/*
 * Tells this process's id, finds out whether another process is running, and fills buffers from
 * the system's random generator.
 */
#include "os/Process.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

namespace os {

uint32_t fProcessId() { return static_cast<uint32_t>(GetCurrentProcessId()); }

bool fProcessRuns(long long pid) {
    // Process ids have 32 bits. Without this check the cast would turn 4294967300 into 4 and ask
    // about another process.
    if (pid <= 0 || pid > 0xffffffffLL) return false;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // Denied: it runs, as someone else.
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    // A process that has ended can still be opened while someone holds a handle to it, so its exit
    // code decides.
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

bool fGpuMayBeThere() { return true; }

bool fSystemRandom(void* out, size_t size) {
    return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, static_cast<PUCHAR>(out),
                                          static_cast<ULONG>(size),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace os
