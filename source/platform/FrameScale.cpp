/*
 * Scales a frame of 32-bit pixels to a picture size. fPlan() works out which frame pixels each
 * picture column and row mixes, and must run before fScale() uses that plan. fScale() goes down
 * the picture, has fRowAcross() widen the one or two frame rows a picture row needs, and copies or
 * blends them. Widened rows are kept in a two-row cache that lasts for one fScale() call. Widening
 * takes the cheapest way that the plan allows: copying, repeating pixels, or blending with SSE2 or
 * AVX2.
 */
#include "platform/FrameScale.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/PixelRows.h"
#include "platform/Simd.h"

namespace {

// Each of `count` pixels twice over.
void doubleRow(const uint32_t* from, int count, uint32_t* out) {
    // Pixels a b c d become a a b b and c c d d; out must hold 2 * count pixels.
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi32(p, p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 4), _mm_unpackhi_epi32(p, p));
    }
    for (; i < count; ++i) out[2 * i] = out[2 * i + 1] = from[i];
}

// One row along x by its taps, four pixels at a time: fLerpPixel() in 16-bit lanes, with each
// pixel's weight (`weights`, four lanes of it per pixel) read as it stands.
void lerpAcross(const uint32_t* from, const SScaleTap* taps, const uint64_t* weights, int count,
                uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    // Makes two picture pixels, one channel to a 16-bit lane. Weights are at most 255, and a
    // channel's two products sum to at most 255 * 256 = 65280, so the lanes cannot overflow and
    // the logical shift is exact.
    auto two = [&](const SScaleTap* t, const uint64_t* w) {
        const __m128i a = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(from[t[0].first])),
                                             _mm_cvtsi32_si128(static_cast<int>(from[t[1].first])));
        const __m128i b =
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(from[t[0].second])),
                               _mm_cvtsi32_si128(static_cast<int>(from[t[1].second])));
        const __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
        const __m128i wa = _mm_sub_epi16(whole, wb);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb)),
                              8);
    };
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i lo = two(taps + x, weights + x);
        const __m128i hi = two(taps + x + 2, weights + x + 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
    for (; x < count; ++x)
        out[x] = fLerpPixel(from[taps[x].first], from[taps[x].second], taps[x].weight);
}

#if defined(__x86_64__) || defined(__i386__)
// Lets single functions use AVX2 without building the whole file for it. They may run only where
// the processor has it, which fRowAcross() asks of fSimdInUse().
#define MORVANE_AVX2 __attribute__((target("avx2")))

MORVANE_AVX2 inline __m256i load256(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// a (256 - w) + b w >> 8 in 16-bit lanes.
MORVANE_AVX2 inline __m256i lerpLanes(__m256i a, __m256i b, __m256i wb) {
    const __m256i wa = _mm256_sub_epi16(_mm256_set1_epi16(256), wb);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)),
                             8);
}

// lerpAcross() eight pixels at a time: each group's eight frame pixels loaded once and
// permuted into the pixels its taps take; the same products and shift. Answers how many
// picture pixels it made.
MORVANE_AVX2 int lerpAcrossAvx2(const uint32_t* from, const std::vector<SAcrossGroup>& groups,
                                uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    uint32_t* to = out;
    for (const SAcrossGroup& g : groups) {
        const __m256i v = load256(from + g.base);
        const __m256i a = _mm256_permutevar8x32_epi32(v, load256(g.first));
        const __m256i b = _mm256_permutevar8x32_epi32(v, load256(g.second));
        // Unpacking and packing both work within each 128-bit half, so the pack below puts pixels
        // 0 to 7 back in order without another permute.
        const __m256i lo = lerpLanes(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                                     load256(g.weightLo));
        const __m256i hi = lerpLanes(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                                     load256(g.weightHi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_packus_epi16(lo, hi));
        to += 8;
    }
    // Always a multiple of eight; the caller makes the remaining pixels with lerpAcross().
    return static_cast<int>(to - out);
}
#endif

// The x taps by eights, each group loading its eight frame pixels at once; empty when a
// group's taps span more than eight frame pixels (a shrinking row) or the row is short.
std::vector<SAcrossGroup> planGroups(const std::vector<SScaleTap>& taps, int fromW) {
    std::vector<SAcrossGroup> groups;
    if (fromW < 8) return groups;
    for (size_t x = 0; x + 8 <= taps.size(); x += 8) {
        int32_t lo = taps[x].first;
        int32_t hi = taps[x].second;
        for (size_t i = x; i < x + 8; ++i) {
            lo = std::min({lo, taps[i].first, taps[i].second});
            hi = std::max({hi, taps[i].first, taps[i].second});
        }
        // One group that spans too far drops the plan for the whole row, which then goes through
        // lerpAcross() alone.
        if (hi - lo > 7) return {};
        SAcrossGroup g;
        // Never reading past the row's end: the last groups start earlier.
        g.base = std::min(lo, fromW - 8);
        for (int i = 0; i < 8; ++i) {
            const SScaleTap& t = taps[x + static_cast<size_t>(i)];
            // The indices stay within 0 to 7 even where the base was moved back: in a row of 320
            // with lo = 316 the base is 312, and frame pixel 319 becomes index 7.
            g.first[i] = t.first - g.base;
            g.second[i] = t.second - g.base;
            // Unpacked halves: lo holds pixels 0, 1 | 4, 5, hi 2, 3 | 6, 7.
            const int lane = (i & 1) * 4 + (i >= 4 ? 8 : 0);
            uint16_t* w = (i & 2) != 0 ? g.weightHi : g.weightLo;
            std::fill_n(w + lane, 4, static_cast<uint16_t>(t.weight));
        }
        groups.push_back(g);
    }
    return groups;
}

}  // namespace

std::vector<SScaleTap> fPlanScaleAxis(int from, int to, int blowUp) {
    std::vector<SScaleTap> taps(static_cast<size_t>(std::max(to, 0)));
    if (from <= 0 || to <= 0) return taps;
    if (blowUp <= 0) {
        for (int x = 0; x < to; ++x) {
            // Nearest pixel, rounded down: 4 to 6 takes frame pixels 0, 0, 1, 2, 2, 3. The 64-bit
            // product keeps large sizes from overflowing.
            const auto at = static_cast<int32_t>(static_cast<int64_t>(x) * from / to);
            taps[static_cast<size_t>(x)] = SScaleTap{at, at, 0};
        }
        return taps;
    }
    // Sample points in 16.16 pixels of the blown-up frame: each picture pixel's centre,
    // less half a pixel to land between blown-up pixel centres.
    const int64_t big = static_cast<int64_t>(from) * blowUp;
    const int64_t last = (big - 1) << 16;
    for (int x = 0; x < to; ++x) {
        // From 2 to 3 with blowUp 2, big is 4. x = 0 lands at 10922, between blown-up pixels 0 and
        // 1, both frame pixel 0. x = 1 lands at 98304, between 1 and 2, so frame pixels 0 and 1
        // mix with weight 128. x = 2 is plain frame pixel 1.
        const int64_t centre = (2 * static_cast<int64_t>(x) + 1) * big * 65536 / (2 * to);
        // The clamp and the min below keep the outermost samples on the edge pixels, so no tap
        // points outside the frame.
        const int64_t at = std::clamp<int64_t>(centre - 32768, 0, last);
        const int64_t j0 = at >> 16;
        const int64_t j1 = std::min(j0 + 1, big - 1);
        SScaleTap& t = taps[static_cast<size_t>(x)];
        t.first = static_cast<int32_t>(j0 / blowUp);
        t.second = static_cast<int32_t>(j1 / blowUp);
        t.weight = t.first == t.second ? 0 : static_cast<uint32_t>((at >> 8) & 0xFF);
        // Weight 0 always means second equals first; fScale() then needs one row only, and
        // planGroups() sees no wider span than is used.
        if (t.weight == 0) t.second = t.first;
    }
    return taps;
}

void CFrameScaler::fPlan(int fromW, int fromH, int toW, int toH, int blowUp) {
    // Asking again with the same sizes costs nothing, so the plan can be requested for each frame.
    if (fromW == fromW_ && fromH == fromH_ && toW == toW_ && toH == toH_ && blowUp == blowUp_) {
        return;
    }
    fromW_ = fromW;
    fromH_ = fromH;
    toW_ = toW;
    toH_ = toH;
    blowUp_ = blowUp;
    across_ = fPlanScaleAxis(fromW, toW, blowUp);
    down_ = fPlanScaleAxis(fromH, toH, blowUp);
    repeat_ = 0;
    // Finds out whether each frame pixel is simply repeated k times. From 320 to 640 with blowUp 0
    // the taps run 0, 0, 1, 1 and so on, so repeat_ becomes 2; a single blended tap leaves it 0.
    if (fromW > 0 && toW % fromW == 0) {
        const int k = toW / fromW;
        bool repeats = true;
        for (int x = 0; x < toW && repeats; ++x) {
            const SScaleTap& t = across_[static_cast<size_t>(x)];
            repeats = t.weight == 0 && t.first == x / k;
        }
        if (repeats) repeat_ = k;
    }
    acrossWeights_.resize(across_.size());
    for (size_t x = 0; x < across_.size(); ++x) {
        // Copies the weight into four 16-bit lanes: 0x80 becomes 0x0080008000800080. Weights stay
        // below 256, so no lane carries into the next.
        acrossWeights_[x] = across_[x].weight * 0x0001000100010001ull;
    }
    groups_ = repeat_ == 0 ? planGroups(across_, fromW) : std::vector<SAcrossGroup>{};
    // The rows' contents are lost here while rowOf_ is not touched; fScale() resets it before any
    // row is looked up.
    for (std::vector<uint32_t>& row : rows_) row.assign(static_cast<size_t>(std::max(toW, 0)), 0);
}

// The returned row stays valid through the next call, which uses the other slot. With rows 0 and 1
// held, asking for 1 and then 2 finds 1 and overwrites 0, so going down the picture widens each
// row once.
const uint32_t* CFrameScaler::fRowAcross(const uint32_t* from, int fromPitch, int y) {
    for (int i = 0; i < 2; ++i) {
        if (rowOf_[i] == y) {
            nextRow_ = i ^ 1;  // the other row goes first
            return rows_[i].data();
        }
    }
    const int slot = nextRow_;
    nextRow_ ^= 1;
    rowOf_[slot] = y;
    uint32_t* out = rows_[slot].data();
    // The pitch counts pixels, not bytes.
    const uint32_t* src = from + static_cast<std::ptrdiff_t>(y) * fromPitch;
    if (repeat_ == 1) {
        std::memcpy(out, src, static_cast<size_t>(toW_) * 4);
    } else if (repeat_ == 2) {
        doubleRow(src, fromW_, out);
    } else if (repeat_ > 2) {
        uint32_t* at = out;
        for (int x = 0; x < fromW_; ++x) at = std::fill_n(at, repeat_, src[x]);
    } else {
        int done = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (!groups_.empty() && fSimdInUse() == ESimd::Avx2)
            done = lerpAcrossAvx2(src, groups_, out);
#endif
        // Finishes what AVX2 left, or makes the whole row. Taps hold positions from the start of
        // the frame row, so src is not advanced with them.
        lerpAcross(src, across_.data() + done, acrossWeights_.data() + done, toW_ - done,
                   out + done);
    }
    return out;
}

void CFrameScaler::fScale(const uint32_t* from, int fromPitch, uint32_t* to, int toPitch,
                          const std::vector<uint8_t>* sameRows, int alwaysRows) {
    // The cache knows rows only by number, so without this it would hand out the previous frame's
    // pixels.
    rowOf_[0] = rowOf_[1] = -1;  // a new frame
    for (int y = 0; y < toH_; ++y) {
        const SScaleTap& t = down_[static_cast<size_t>(y)];
        // Flags are looked up by frame row, alwaysRows by picture row. A row is skipped only if
        // both frame rows it mixes are flagged, and it keeps what it holds, so the picture buffer
        // must still have the previous result.
        if (sameRows != nullptr && y >= alwaysRows && (*sameRows)[static_cast<size_t>(t.first)] &&
            (*sameRows)[static_cast<size_t>(t.second)]) {
            continue;
        }
        uint32_t* out = to + static_cast<std::ptrdiff_t>(y) * toPitch;
        const uint32_t* a = fRowAcross(from, fromPitch, t.first);
        if (t.weight == 0) {
            std::memcpy(out, a, static_cast<size_t>(toW_) * 4);
        } else {
            // Fetching b cannot overwrite a, because the cache replaces the slot not used last.
            const uint32_t* b = fRowAcross(from, fromPitch, t.second);
            fLerpRows(a, b, t.weight, out, toW_);
        }
    }
}
