/*
 * Hashes a byte string to 64 bits with SipHash-2-4, either under a given key or under a secret
 * made once per process. The input is absorbed eight bytes at a time into four mixed words, which
 * are folded together at the end. Keys from fStreamKey compare only within one process, so they
 * must not be stored.
 */
#include "records/StreamKey.h"

#include <array>
#include <bit>
#include <chrono>
#include <cstring>

#include "os/Process.h"

namespace {

struct SState {
    uint64_t v0, v1, v2, v3;
    void fRound() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    void fTake(uint64_t m) {
        v3 ^= m;
        fRound();
        fRound();
        v0 ^= m;
    }
};

// Builds the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters.
uint64_t fLittle64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::array<uint64_t, 2> fSecret() {
    std::array<uint64_t, 2> key{};
    if (!os::fSystemRandom(key.data(), sizeof key)) {
        // No random source: the clock and the process, which no file can know ahead.
        key[0] = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key[1] = (uint64_t{os::fProcessId()} << 32) ^
                 static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    return key;
}

}  // namespace

uint64_t fSipHash24(uint64_t k0, uint64_t k1, std::string_view bytes) {
    SState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // For 13 bytes this is 8; the other five go into the last block.
    const size_t whole = bytes.size() / 8 * 8;
    for (size_t at = 0; at < whole; at += 8) s.fTake(fLittle64(data + at));
    unsigned char last[8] = {};
    if (bytes.size() > whole) std::memcpy(last, data + whole, bytes.size() - whole);
    // At most seven bytes are left over, so this one is free for the length. It tells inputs apart
    // that differ only in trailing zero bytes.
    last[7] = static_cast<unsigned char>(bytes.size() & 0xFF);
    s.fTake(fLittle64(last));
    s.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i) s.fRound();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

uint64_t fStreamKey(std::string_view bytes) {
    // Drawn on the first call; initialization of a local static is thread-safe.
    static const std::array<uint64_t, 2> secret = fSecret();
    return fSipHash24(secret[0], secret[1], bytes);
}
