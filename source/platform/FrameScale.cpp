#include "platform/FrameScale.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// fLerpPixel() of two rows, four pixels at a time: the same products and shift in 16-bit lanes.
void lerpRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
    auto half = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), 8);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = half(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) out[i] = fLerpPixel(a[i], b[i], w);
}

// Each of `count` pixels twice over.
void doubleRow(const uint32_t* from, int count, uint32_t* out) {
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

}  // namespace

std::vector<SScaleTap> fPlanScaleAxis(int from, int to, int blowUp) {
    std::vector<SScaleTap> taps(static_cast<size_t>(std::max(to, 0)));
    if (from <= 0 || to <= 0) return taps;
    if (blowUp <= 0) {
        for (int x = 0; x < to; ++x) {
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
        const int64_t centre = (2 * static_cast<int64_t>(x) + 1) * big * 65536 / (2 * to);
        const int64_t at = std::clamp<int64_t>(centre - 32768, 0, last);
        const int64_t j0 = at >> 16;
        const int64_t j1 = std::min(j0 + 1, big - 1);
        SScaleTap& t = taps[static_cast<size_t>(x)];
        t.first = static_cast<int32_t>(j0 / blowUp);
        t.second = static_cast<int32_t>(j1 / blowUp);
        t.weight = t.first == t.second ? 0 : static_cast<uint32_t>((at >> 8) & 0xFF);
        if (t.weight == 0) t.second = t.first;
    }
    return taps;
}

void CFrameScaler::fPlan(int fromW, int fromH, int toW, int toH, int blowUp) {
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
        acrossWeights_[x] = across_[x].weight * 0x0001000100010001ull;
    }
    for (std::vector<uint32_t>& row : rows_) row.assign(static_cast<size_t>(std::max(toW, 0)), 0);
}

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
    const uint32_t* src = from + static_cast<std::ptrdiff_t>(y) * fromPitch;
    if (repeat_ == 1) {
        std::memcpy(out, src, static_cast<size_t>(toW_) * 4);
    } else if (repeat_ == 2) {
        doubleRow(src, fromW_, out);
    } else if (repeat_ > 2) {
        uint32_t* at = out;
        for (int x = 0; x < fromW_; ++x) at = std::fill_n(at, repeat_, src[x]);
    } else {
        lerpAcross(src, across_.data(), acrossWeights_.data(), toW_, out);
    }
    return out;
}

void CFrameScaler::fScale(const uint32_t* from, int fromPitch, uint32_t* to, int toPitch) {
    rowOf_[0] = rowOf_[1] = -1;  // a new frame
    for (int y = 0; y < toH_; ++y) {
        const SScaleTap& t = down_[static_cast<size_t>(y)];
        uint32_t* out = to + static_cast<std::ptrdiff_t>(y) * toPitch;
        const uint32_t* a = fRowAcross(from, fromPitch, t.first);
        if (t.weight == 0) {
            std::memcpy(out, a, static_cast<size_t>(toW_) * 4);
        } else {
            const uint32_t* b = fRowAcross(from, fromPitch, t.second);
            lerpRows(a, b, t.weight, out, toW_);
        }
    }
}
