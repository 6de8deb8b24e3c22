#include "platform/Simd.h"

namespace {

ESimd detect() {
#if defined(__x86_64__) || defined(__i386__)
    // The compiler's check of the processor also asks the system whether it saves the
    // wide registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return ESimd::Avx2;
#endif
    return ESimd::Sse2;
}

ESimd& inUse() {
    static ESimd level = fSimdBest();
    return level;
}

}  // namespace

ESimd fSimdBest() {
    static const ESimd best = detect();
    return best;
}

ESimd fSimdInUse() { return inUse(); }

void fSimdUse(ESimd level) {
    inUse() = static_cast<int>(level) <= static_cast<int>(fSimdBest()) ? level : fSimdBest();
}
