// The vector unit the software renderer's row loops use: SSE2, which every x86-64
// processor has, or AVX2 where the processor (and the system) has it, chosen at run
// time. Every level gives the same pixels to the bit.
#pragma once

enum class ESimd { Sse2, Avx2 };

// The widest level this processor runs.
ESimd fSimdBest();
// The level the row loops use: the best, unless a test or benchmark chose a lower one.
ESimd fSimdInUse();
// Tests and benchmarks: use this level (never above the best; a higher one is taken as
// the best).
void fSimdUse(ESimd level);
