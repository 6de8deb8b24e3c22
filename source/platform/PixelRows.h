// Rows of 32-bit pixels: the copies and blends the software renderer's own loops make,
// on the vector unit fSimdInUse() names. Every level gives the same result to the bit.
#pragma once

#include <cstdint>

// `count` pixels from `from` to `to` (the two do not overlap).
void fCopyRow(const uint32_t* from, int count, uint32_t* to);
// Asks for the cache lines of `count` pixels at `row`, to be read soon; changes nothing.
void fPrefetchRow(const uint32_t* row, int count);
// fLerpPixel (FrameScale.h) of two rows into a third, b's share w/256 (w 0..255).
void fLerpRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count);
