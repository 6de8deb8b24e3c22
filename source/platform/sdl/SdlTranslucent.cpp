// Unscaled translucent draws on the software renderer, done by hand: blended straight
// into the window where drawing goes there, else folded into the scratch picture that SDL
// blends by its alpha alone.
#include <algorithm>
#include <vector>

#include "platform/PixelRows.h"
#include "platform/sdl/SdlBlend.h"
#include "platform/sdl/SdlCopy.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSoftDraw.h"
#include "platform/sdl/SdlSoftTarget.h"
#include "platform/sdl/SdlWindow.h"

namespace sdlplat {

namespace {

// The part of a w x h picture drawn at (x, y) that lies in the frame.
struct Clip {
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
};

Clip clip(int x, int y, int w, int h) {
    Clip c;
    c.x0 = std::max(x, 0);
    c.y0 = std::max(y, 0);
    c.w = std::min(x + w, fFrameWidth()) - c.x0;
    c.h = std::min(y + h, fFrameHeight()) - c.y0;
    return c;
}

// Row `row` of the clipped part, in the picture's pixels.
const uint32_t* pictureRow(const Image& image, const std::vector<uint32_t>& px, const Clip& c,
                           int x, int y, int row) {
    return px.data() + static_cast<size_t>(image.src.y + c.y0 - y + row) * image.tex->width +
           image.src.x + c.x0 - x;
}

// The picture's pixels under the opacity, blended into the window.
void fadeIntoWindow(const Image& image, const std::vector<uint32_t>& px, const Clip& c, int x,
                    int y, uint32_t opacity, const BlendTarget& window) {
    static std::vector<uint32_t> rowBuffer;
    rowBuffer.resize(static_cast<size_t>(c.w));
    for (int row = 0; row < c.h; ++row) {
        const uint32_t* from = pictureRow(image, px, c, x, y, row);
        for (int col = 0; col < c.w; ++col) rowBuffer[col] = fFade(from[col], opacity);
        window.blend(rowBuffer.data(), c.w, window.row(c.y0 + row) + c.x0);
    }
}

}  // namespace

bool fBlendPixelsSoftware(const uint32_t* pixels, int stride, int w, int h, int x, int y) {
    if (pixels == nullptr) return false;
    fResolveClear();
    BlendTarget window;
    if (!fBlendTarget(window)) return false;
    const Clip c = clip(x, y, w, h);
    auto from = [&](int row) {
        return pixels + static_cast<size_t>(c.y0 - y + row) * stride + c.x0 - x;
    };
    // Each next row, of the picture and of the window, asked for while this one blends:
    // after the road's copy both have mostly left the nearest caches.
    auto ask = [&](int row) {
        fPrefetchRow(from(row), c.w);
        fPrefetchRow(window.row(c.y0 + row) + c.x0, c.w);
    };
    if (c.w > 0 && c.h > 0) ask(0);
    for (int row = 0; row < c.h && c.w > 0; ++row) {
        if (row + 1 < c.h) ask(row + 1);
        window.blend(from(row), c.w, window.row(c.y0 + row) + c.x0);
    }
    return true;
}

bool fDrawBlendedSoftware(const Image& image, bool keyed, int x, int y) {
    const TexturePair& t = *image.tex;
    const std::vector<uint32_t>& px = keyed ? fKeyedPixels(*image.tex) : t.rawPixels;
    if (px.empty()) return false;
    return fBlendPixelsSoftware(
        px.data() + static_cast<size_t>(image.src.y) * t.width + image.src.x, t.width, image.src.w,
        image.src.h, x, y);
}

bool fDrawFadedOpaqueSoftware(const Image& image, int x, int y) {
    const TexturePair& t = *image.tex;
    const int alpha = fDrawAlpha();
    if (t.rawPixels.empty() || t.rawFormat != SDL_PIXELFORMAT_RGB888 ||
        !fFadedOpaqueMatches(alpha)) {
        return false;
    }
    fResolveClear();
    BlendTarget window;
    if (!fBlendTarget(window)) return false;
    const Clip c = clip(x, y, image.src.w, image.src.h);
    if (c.w <= 0 || c.h <= 0) return true;
    for (int row = 0; row < c.h; ++row) {
        fBlendRowUnder(pictureRow(image, t.rawPixels, c, x, y, row), c.w,
                       static_cast<uint32_t>(alpha), window.row(c.y0 + row) + c.x0);
    }
    return true;
}

bool fDrawFadedSoftware(const Image& image, bool keyed, int x, int y) {
    fResolveClear();
    const TexturePair& t = *image.tex;
    const std::vector<uint32_t>& px = keyed ? fKeyedPixels(*image.tex) : t.rawPixels;
    const int alpha = fDrawAlpha();
    const Clip c = clip(x, y, image.src.w, image.src.h);
    if (px.empty()) return false;
    const auto opacity = static_cast<uint32_t>(alpha);
    BlendTarget window;
    if (alpha != 0 && c.w > 0 && c.h > 0 && fBlendTarget(window)) {
        fadeIntoWindow(image, px, c, x, y, opacity, window);
        return true;
    }
    if (!fEnsureScratch(std::max(c.w, 1), std::max(c.h, 1))) return false;
    if (alpha == 0 || c.w <= 0 || c.h <= 0) return true;
    void* locked = nullptr;
    int pitch = 0;
    if (!fLockScratch(c.w, c.h, locked, pitch)) return false;
    for (int row = 0; row < c.h; ++row) {
        const uint32_t* from = pictureRow(image, px, c, x, y, row);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) +
                                               static_cast<size_t>(row) * pitch);
        for (int col = 0; col < c.w; ++col) to[col] = fFade(from[col], opacity);
    }
    fBlitScratch(c.w, c.h, c.x0, c.y0);
    return true;
}

}  // namespace sdlplat
