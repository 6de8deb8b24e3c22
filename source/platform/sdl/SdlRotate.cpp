// The software renderer's own rotation: one pass from the picture, into the window's
// pixels (blended as sampled, by runs, or a row at a time) or into the scratch picture.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/sdl/SdlCopy.h"
#include "platform/sdl/SdlRotateSampler.h"
#include "platform/sdl/SdlRotateSpans.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSoftDraw.h"
#include "platform/sdl/SdlSoftTarget.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlWindow.h"

namespace sdlplat {

namespace {

int gSpanDraws = 0;

// Each window pixel centre maps back into the picture: p = R(-angle)(q - centre)/scale.
// Coordinates are 16.16 fixed point, stepped along the row.
constexpr double kOne = 65536.0;

struct Turn {
    double c = 0;
    double sn = 0;
    double scale = 1;
    bool mirror = false;
    double cx = 0;
    double cy = 0;
    int sw = 0;
    int sh = 0;
    // The window's box of the turned picture, clipped to the frame.
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    double du = 0;
    double dv = 0;
    int64_t duX = 0;
    int64_t dvX = 0;
};

// The turn of a sw x sh picture; false when no pixel of it is in the frame.
bool planTurn(int sw, int sh, double cx, double cy, double scale, double angle, bool mirror,
              Turn& t) {
    t.c = std::cos(angle);
    t.sn = std::sin(angle);
    t.scale = scale;
    t.mirror = mirror;
    t.cx = cx;
    t.cy = cy;
    t.sw = sw;
    t.sh = sh;
    const double hx = sw * scale / 2;
    const double hy = sh * scale / 2;
    const double bx = std::abs(t.c) * hx + std::abs(t.sn) * hy;
    const double by = std::abs(t.sn) * hx + std::abs(t.c) * hy;
    t.x0 = std::max(0, static_cast<int>(std::floor(cx - bx)));
    t.y0 = std::max(0, static_cast<int>(std::floor(cy - by)));
    t.x1 = std::min(fFrameWidth(), static_cast<int>(std::ceil(cx + bx)));
    t.y1 = std::min(fFrameHeight(), static_cast<int>(std::ceil(cy + by)));
    t.du = t.c / scale * (mirror ? -1 : 1);
    t.dv = -t.sn / scale;
    t.duX = std::llround(t.du * kOne);
    t.dvX = std::llround(t.dv * kOne);
    return t.x1 > t.x0 && t.y1 > t.y0;
}

// Row y of the box: its first sample (16.16), and the pixels [first, last) that may fall
// inside the picture.
struct TurnRow {
    int64_t u = 0;
    int64_t v = 0;
    int first = 0;
    int last = 0;
};

[[gnu::always_inline]] inline TurnRow turnRow(const Turn& t, int y) {
    const int bw = t.x1 - t.x0;
    const double qx = t.x0 + 0.5 - t.cx;
    const double qy = t.y0 + y + 0.5 - t.cy;
    double u0 = (t.c * qx + t.sn * qy) / t.scale;
    if (t.mirror) u0 = -u0;
    const double v0 = (-t.sn * qx + t.c * qy) / t.scale;
    const double uStart = u0 + t.sw / 2.0;
    const double vStart = v0 + t.sh / 2.0;
    // The run of the row that falls inside the picture, widened by a pixel each way;
    // the per-pixel test of the samplers settles the edges exactly.
    double lo = 0;
    double hi = bw;
    auto narrow = [&](double start, double step, double limit) {
        if (step == 0) {
            if (start < 0 || start >= limit) hi = lo;
            return;
        }
        double a = (0 - start) / step;
        double b = (limit - start) / step;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, std::floor(a) - 1);
        hi = std::min(hi, std::ceil(b) + 1);
    };
    narrow(uStart, t.du, t.sw);
    narrow(vStart, t.dv, t.sh);
    TurnRow r;
    r.first = static_cast<int>(std::clamp(lo, 0.0, static_cast<double>(bw)));
    r.last = std::max(r.first, static_cast<int>(std::clamp(hi, 0.0, static_cast<double>(bw))));
    r.u = std::llround(uStart * kOne);
    r.v = std::llround(vStart * kOne);
    return r;
}

// Pixels [first, last) of a row sampled as the filter says.
void sampleRow(const RowSampler& sampler, bool linear, uint32_t* row, const TurnRow& r) {
    const int64_t u = r.u + sampler.du * r.first;
    const int64_t v = r.v + sampler.dv * r.first;
    if (!linear) {
        sampler.nearest(row, r.first, r.last, u, v);
    } else if (sampler.opacity == 255) {
        sampler.linear<false>(row, r.first, r.last, u, v);
    } else {
        sampler.linear<true>(row, r.first, r.last, u, v);
    }
}

// Straight into the window: by runs where the blend is SDL's scaled rule and the
// filter smooth, else a row at a time through a row buffer.
void turnIntoWindow(const Turn& t, const RowSampler& sampler, bool linear,
                    const BlendTarget& window) {
    const int bw = t.x1 - t.x0;
    if (fSwitches().rotationSpans && linear && window.rule == BlendRule::Scaled) {
        const CSpanBlender spans(sampler);
        ++gSpanDraws;
        for (int y = 0; y < t.y1 - t.y0; ++y) {
            const TurnRow r = turnRow(t, y);
            spans.fRow(window.row(t.y0 + y) + t.x0, r.first, r.last, r.u, r.v);
        }
        return;
    }
    static std::vector<uint32_t> rowBuffer;
    rowBuffer.resize(static_cast<size_t>(bw));
    for (int y = 0; y < t.y1 - t.y0; ++y) {
        const TurnRow r = turnRow(t, y);
        sampleRow(sampler, linear, rowBuffer.data(), r);
        window.blend(rowBuffer.data() + r.first, r.last - r.first,
                     window.row(t.y0 + y) + t.x0 + r.first);
    }
}

// Into the scratch picture, which SDL then blends onto the frame.
void turnIntoScratch(const Turn& t, const RowSampler& sampler, bool linear) {
    const int bw = t.x1 - t.x0;
    const int bh = t.y1 - t.y0;
    if (!fEnsureScratch(bw, bh)) return;
    void* locked = nullptr;
    int pitch = 0;
    if (!fLockScratch(bw, bh, locked, pitch)) return;
    for (int y = 0; y < bh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) +
                                                static_cast<size_t>(y) * pitch);
        const TurnRow r = turnRow(t, y);
        std::fill(row, row + r.first, 0u);
        std::fill(row + r.last, row + bw, 0u);
        sampleRow(sampler, linear, row, r);
    }
    fBlitScratch(bw, bh, t.x0, t.y0);
}

}  // namespace

void fDrawRotatedSoftware(const Image& image, bool keyed, double cx, double cy, double scale,
                          double angle, bool mirror) {
    const int alpha = fDrawAlpha();
    if (alpha == 0) return;
    fResolveClear();
    const TexturePair& t = *image.tex;
    const std::vector<uint32_t>& px = keyed ? fKeyedPixels(*image.tex) : t.rawPixels;
    const int sw = image.src.w;
    const int sh = image.src.h;
    if (sw <= 0 || sh <= 0 || scale <= 0 || px.empty()) return;
    Turn turn;
    if (!planTurn(sw, sh, cx, cy, scale, angle, mirror, turn)) return;
    const int stride = t.width;
    const uint32_t* base = px.data() + static_cast<size_t>(image.src.y) * stride + image.src.x;
    // Opaque pictures stay opaque inside; only the outside of the box is transparent.
    const uint32_t alphaOr = !keyed && t.rawOpaque ? 0xFF000000u : 0;
    // The draw's opacity goes into the pixels: SDL blends per-pixel alpha alone far
    // faster than per-pixel alpha under a texture-wide alpha.
    const RowSampler sampler{base,     stride,   sw,      sh,
                             turn.duX, turn.dvX, alphaOr, static_cast<uint32_t>(alpha)};
    const bool linear = fDrawState().scaleMode != SDL_ScaleModeNearest;
    BlendTarget window;
    if (fBlendTarget(window)) {
        turnIntoWindow(turn, sampler, linear, window);
    } else {
        turnIntoScratch(turn, sampler, linear);
    }
}

int fRotationSpanDrawCount() { return gSpanDraws; }

}  // namespace sdlplat
