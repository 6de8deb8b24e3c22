// Process ids for tests of what runs: one of a process that has ended (free until the
// system reuses it) and one of a process that runs while the object lives.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
// A child made and held suspended: it runs, doing nothing, until it is ended.
class CRunningProcess {
public:
    CRunningProcess() {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        wchar_t command[] = L"cmd.exe";
        if (CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                           nullptr, &startup, &info)) {
            id = info.dwProcessId;
        }
    }
    ~CRunningProcess() {
        if (id == 0) return;
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, 10000);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    CRunningProcess(const CRunningProcess&) = delete;
    CRunningProcess& operator=(const CRunningProcess&) = delete;
    uint32_t fId() const { return id; }

private:
    PROCESS_INFORMATION info{};
    uint32_t id = 0;
};

inline uint32_t fEndedProcessId() {
    uint32_t id = 0;
    {
        CRunningProcess child;
        id = child.fId();
    }
    return id;
}
#else
// The parent: it runs at least as long as this process does.
class CRunningProcess {
public:
    uint32_t fId() const { return static_cast<uint32_t>(::getppid()); }
};

inline uint32_t fEndedProcessId() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return static_cast<uint32_t>(pid);
}
#endif
