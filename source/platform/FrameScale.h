// The frame blown up (or down) to the picture's size in a window of another size, on the
// processor, for the software renderer (sdl/SdlScreen.cpp). Every picture pixel is a
// blend of at most two frame pixels along each axis, planned once per size:
//   - a whole multiple repeats each pixel (hard edges);
//   - "smooth" is bilinear between pixel centres, clamped at the frame's edge;
//   - "sharp" is the frame blown up by a whole multiple with hard edges and then bilinear
//     down to the picture's size, in one pass: only the samples that straddle two
//     blown-up pixels of different frame pixels blend, so each edge softens by at most
//     one picture pixel.
// Weights are in 1/256ths: (a * (256 - w) + b * w) >> 8 per channel, so a weight of 0
// copies a pixel as it is and a plain colour stays that colour.
#pragma once

#include <cstdint>
#include <vector>

// b's share w/256 of the way from a to b, every channel (w 0..255), two channels per
// multiply; also the software renderer's bilinear rotation.
inline uint32_t fLerpPixel(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t g = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// One picture pixel along an axis: between frame pixels `first` and `second`, the
// second's share `weight` / 256.
struct SScaleTap {
    int32_t first = 0;
    int32_t second = 0;
    uint32_t weight = 0;
};

// Eight picture pixels along x that lie within eight frame pixels from `base`: the taps
// of an enlarging row as lane indices, for the vector unit's permute.
struct SAcrossGroup {
    int32_t base = 0;
    int32_t first[8] = {};
    int32_t second[8] = {};
    // second's weight of the group's pixels 0, 1, 4, 5 (lo) and 2, 3, 6, 7 (hi), each in
    // four 16-bit lanes: the order the unpacked halves of the eight pixels come in.
    uint16_t weightLo[16] = {};
    uint16_t weightHi[16] = {};
};

// The taps of `to` picture pixels showing `from` frame pixels. `blowUp` 0: the nearest
// frame pixel (for whole multiples and their like); 1: bilinear; k > 1: "sharp" through
// a k-times blow-up.
std::vector<SScaleTap> fPlanScaleAxis(int from, int to, int blowUp);

class CFrameScaler {
public:
    // Plans for these sizes; does nothing when they and the filter are the ones planned.
    void fPlan(int fromW, int fromH, int toW, int toH, int blowUp);

    // The frame (fromW x fromH pixels, `fromPitch` pixels a row) into the picture (toW x
    // toH, `toPitch` pixels a row), as planned. With `sameRows` (fromH flags), the picture
    // already holds this plan's scaling of an earlier frame whose rows flagged non-zero
    // were as they are now: picture rows made from those alone are left as they are,
    // except the first `alwaysRows`.
    void fScale(const uint32_t* from, int fromPitch, uint32_t* to, int toPitch,
                const std::vector<uint8_t>* sameRows = nullptr, int alwaysRows = 0);

private:
    // The frame's row `y` scaled along x, from a cache of the last two such rows.
    const uint32_t* fRowAcross(const uint32_t* from, int fromPitch, int y);

    int fromW_ = 0;
    int fromH_ = 0;
    int toW_ = 0;
    int toH_ = 0;
    int blowUp_ = -1;
    int repeat_ = 0;  // x taps repeat each pixel this many times, else 0
    std::vector<SScaleTap> across_;
    std::vector<uint64_t> acrossWeights_;  // each x tap's weight in four 16-bit lanes
    std::vector<SAcrossGroup> groups_;     // the x taps by eights, when each fits (AVX2)
    std::vector<SScaleTap> down_;
    std::vector<uint32_t> rows_[2];
    int rowOf_[2] = {-1, -1};
    int nextRow_ = 0;
};
