// A smooth turned picture blended straight into the window by SDL's scaled rule, each
// pixel as it is sampled. A row splits exactly into the run whose four texels all lie
// inside the picture, sampled without a test, and the runs at the edge, sampled as
// RowSampler does; samples outside the picture are clear and leave the window as it is.
#pragma once

#include <array>
#include <cstdint>

#include "platform/sdl/SdlRotateSampler.h"

namespace sdlplat {

// The texels [x0, x1) x [y0, y1) that hold every one not clear (x0 == x1 when none).
struct InkBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

class CSpanBlender {
public:
    explicit CSpanBlender(const RowSampler& from);

    // Pixels [first, last) of a window row; the sample at x is (u0, v0) + x (du, dv).
    void fRow(uint32_t* to, int first, int last, int64_t u0, int64_t v0) const;

private:
    void inkOnly(int64_t u0, int64_t v0, int& from, int& end) const;
    void innerRun(uint32_t* to, int from, int end, int64_t u0, int64_t v0) const;
    void edge(uint32_t* to, int from, int end, int64_t u0, int64_t v0) const;
    template <bool kFaded, bool kOpaque>
    void inner(uint32_t* to, int from, int end, int64_t u, int64_t v) const;
    template <bool kFaded, bool kOpaque>
    int innerFours(uint32_t* to, int from, int end, int64_t u, int64_t v) const;
    template <bool kFaded, bool kOpaque>
    void innerOnes(uint32_t* to, int from, int end, int64_t u, int64_t v) const;

    RowSampler sampler_;
    std::array<uint8_t, 256> faded_{};  // alpha under the draw's opacity
    double perDu_;
    double perDv_;
    InkBox ink_;
    // No ink on the picture's outermost texels: a sample at the edge takes its colour
    // from those alone (the weight of a texel beyond them is nought), so it is clear.
    bool clearRim_;
    // The picture small enough for 16-bit texel coordinates and a stride in one
    // multiply-add, and steps small enough that four of them fit 32 bits.
    bool fours_;
};

}  // namespace sdlplat
