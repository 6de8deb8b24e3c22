#include "platform/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The part of a title bar that must show for the window to be dragged back.
constexpr int kReachableWidth = 64;

}  // namespace

int fLargestFittingMultiple(int frameW, int frameH, const SFitRect& area,
                            const SFitBorders& borders) {
    if (frameW <= 0 || frameH <= 0) return 1;
    const int roomW = area.w - borders.left - borders.right;
    const int roomH = area.h - borders.top - borders.bottom;
    return std::max(1, std::min(roomW / frameW, roomH / frameH));
}

SFitRect fCentredIn(const SFitRect& area, int w, int h, const SFitBorders& borders) {
    const int outerW = w + borders.left + borders.right;
    const int outerH = h + borders.top + borders.bottom;
    return SFitRect{area.x + (area.w - outerW) / 2 + borders.left,
                    area.y + (area.h - outerH) / 2 + borders.top, w, h};
}

bool fReachable(const SFitRect& client, const std::vector<SFitRect>& areas) {
    if (client.w <= 0 || client.h <= 0) return false;
    for (const SFitRect& a : areas) {
        const int left = std::max(client.x, a.x);
        const int right = std::min(client.x + client.w, a.x + a.w);
        const bool topInside = client.y >= a.y && client.y < a.y + a.h;
        if (topInside && right - left >= std::min(kReachableWidth, client.w)) return true;
    }
    return false;
}

SFitRect fPlacePicture(int outW, int outH, int frameW, int frameH, EScaleMode mode, bool* nearest) {
    const double fit =
        std::min(static_cast<double>(outW) / frameW, static_cast<double>(outH) / frameH);
    double scale = fit;
    bool hard = false;
    if (mode == EScaleMode::Integer && fit >= 1.0) {
        const int whole = static_cast<int>(std::floor(fit));
        const int next = whole + 1;
        // A window a pixel or two short of the next multiple (a maximised window, a
        // border dragged by hand) would otherwise show a picture a whole multiple smaller.
        const bool nearlyNext = outW >= next * frameW - next && outH >= next * frameH - next;
        scale = nearlyNext ? fit : whole;
        hard = true;
    }
    const int dw = static_cast<int>(std::lround(frameW * scale));
    const int dh = static_cast<int>(std::lround(frameH * scale));
    const int whole = dw / frameW;
    if (whole >= 1 && dw == frameW * whole && dh == frameH * whole) hard = true;
    if (nearest != nullptr) *nearest = hard;
    return SFitRect{(outW - dw) / 2, (outH - dh) / 2, dw, dh};
}
