#pragma once
// Fixed-seed randomness for procedural art and noise: the same seed gives the same bytes on
// every run and every machine (no std:: distributions, whose output is not pinned down).

#include <cstdint>

namespace makeassets {

class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

    // xorshift32
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 8) * (1.0 / 16777216.0); }
    // Uniform in [-1, 1).
    double signedUnit() { return unit() * 2.0 - 1.0; }
    // Uniform integer in [lo, hi]; the tiny modulo bias does not matter for art.
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
    }

private:
    std::uint32_t state_;
};

// A stateless hash of a lattice point, for textures that must repeat exactly (tiling).
inline std::uint32_t hash3(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// hash3 as a number in [0, 1).
inline double hashUnit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    return static_cast<double>(hash3(x, y, seed) >> 8) * (1.0 / 16777216.0);
}

}  // namespace makeassets
