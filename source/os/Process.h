// What the process knows of itself and of the system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os {

// This process's id (its bits, as an unsigned number).
uint32_t fProcessId();
// True while a process of that id runs (this one included; another user's counts).
bool fProcessRuns(long long pid);
// Whether the machine may have a GPU: on Linux a DRM or NVIDIA device node is there;
// elsewhere only asking the graphics library tells, so always.
bool fGpuMayBeThere();
// Fills size bytes from the system's random source without waiting for it. False, with
// the bytes left as they may be, when the system has none to give.
bool fSystemRandom(void* out, size_t size);

}  // namespace os
