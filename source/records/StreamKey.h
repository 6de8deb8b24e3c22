// A key for a byte stream that no one can make two streams share on purpose: SipHash-2-4
// under a secret drawn once a process from the system's random source. The proofs of
// entries whose streams are the same bytes are shared by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// SipHash-2-4 of the bytes under the 128-bit key (k0, k1).
uint64_t fSipHash24(uint64_t k0, uint64_t k1, std::string_view bytes);
// The bytes' key under this process's secret.
uint64_t fStreamKey(std::string_view bytes);
