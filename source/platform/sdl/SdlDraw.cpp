// Every drawing operation on the frame, and the screen copy into a made image.
#include "platform/sdl/SdlDraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/SdlCopy.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSoftDraw.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlWindow.h"

namespace sdlplat {

namespace {

// Whether a draw of the image takes its keyed picture (asked for, and there is one), and
// whether it needs blending.
bool takesKey(const Image& image, int trans, bool& hasAlpha) {
    const TexturePair& t = *image.tex;
    const bool keyed = trans != 0 && t.hasKey;
    hasAlpha = keyed || !t.rawOpaque;
    return keyed;
}

SDL_Texture* textureOf(const Image& image, bool keyed) {
    return keyed ? fKeyedTexture(*image.tex) : fRawTexture(*image.tex);
}

void setDrawColor(unsigned int color, int alpha) {
    fResolveClear();
    SDL_Renderer* r = fRenderer();
    SDL_SetRenderDrawBlendMode(r, alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                           static_cast<Uint8>(color), static_cast<Uint8>(alpha));
}

// The software renderer's own translucent draws; false where SDL is to draw.
bool drawTranslucentByHand(const Image& img, bool keyed, int x, int y) {
    const int alpha = fDrawAlpha();
    if (!fSoftware() || !fSwitches().ownRotation || alpha >= 255) return false;
    if ((keyed || !img.tex->rawOpaque) && fDrawFadedSoftware(img, keyed, x, y)) return true;
    return alpha > 0 && !keyed && img.tex->rawOpaque && fDrawFadedOpaqueSoftware(img, x, y);
}

// The screen has no transparency: what was copied is opaque.
void makeOpaque(TexturePair& pair, const SDL_Rect& area) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* row = pair.rawPixels.data() + static_cast<size_t>(y) * pair.width;
        for (int x = area.x; x < area.x + area.w; ++x) row[x] |= 0xFF000000u;
    }
}

}  // namespace

bool fPrepareTexture(SDL_Texture* texture, bool hasAlpha, bool scaled) {
    const int alpha = fDrawAlpha();
    if (alpha == 0) return false;
    fResolveClear();
    SDL_SetTextureBlendMode(texture,
                            hasAlpha || alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    if (scaled) fSetScaleMode(texture, fDrawState().scaleMode);
    return true;
}

// The clear waits for the next draw: a frame that starts with an opaque picture over
// the whole screen (the title's) then skips it.
int fClsNow() {
    if (!fInitialised()) return -1;
    fHoldClear();
    return 0;
}

int fDrawBoxNow(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    if (!fInitialised()) return -1;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int alpha = fDrawAlpha();
    if (w == 0 || h == 0 || alpha == 0) return 0;
    setDrawColor(color, alpha);
    if (fill != 0 || w <= 2 || h <= 2) {
        const SDL_Rect r{x1, y1, w, h};
        SDL_RenderFillRect(fRenderer(), &r);
        return 0;
    }
    // Four strips that never overlap, so a translucent outline blends once everywhere.
    const SDL_Rect edges[4] = {
        {x1, y1, w, 1}, {x1, y2 - 1, w, 1}, {x1, y1 + 1, 1, h - 2}, {x2 - 1, y1 + 1, 1, h - 2}};
    SDL_RenderFillRects(fRenderer(), edges, 4);
    return 0;
}

int fDrawGraphNow(int x, int y, int image, int trans) {
    const Image* img = fFindImage(image);
    if (img == nullptr || !fReady(*img->tex)) return -1;
    bool hasAlpha = false;
    const bool keyed = takesKey(*img, trans, hasAlpha);
    if (drawTranslucentByHand(*img, keyed, x, y)) return 0;
    const SDL_Rect dst{x, y, img->src.w, img->src.h};
    // An opaque copy over the whole screen leaves nothing of a clear before it.
    if (fClearPending() && !hasAlpha && fDrawAlpha() == 255 && x <= 0 && y <= 0 &&
        x + dst.w >= fFrameWidth() && y + dst.h >= fFrameHeight()) {
        fDropPendingClear();
    }
    if (fSwitches().ownCopy && fDrawCopySoftware(*img, keyed, x, y)) return 0;
    if (fSoftware() && fSwitches().ownRotation && fDrawAlpha() == 255 && hasAlpha &&
        fDrawBlendedSoftware(*img, keyed, x, y)) {
        return 0;
    }
    SDL_Texture* t = textureOf(*img, keyed);
    if (t == nullptr) return -1;
    if (!fPrepareTexture(t, hasAlpha, false)) return 0;
    SDL_RenderCopy(fRenderer(), t, &img->src, &dst);
    return 0;
}

int fDrawExtendGraphNow(int x1, int y1, int x2, int y2, int image, int trans) {
    const Image* img = fFindImage(image);
    if (img == nullptr || !fReady(*img->tex)) return -1;
    bool hasAlpha = false;
    SDL_Texture* t = textureOf(*img, takesKey(*img, trans, hasAlpha));
    if (t == nullptr) return -1;
    if (!fPrepareTexture(t, hasAlpha, true)) return 0;
    // A reversed rectangle shows the picture mirrored.
    int flip = SDL_FLIP_NONE;
    if (x2 < x1) {
        std::swap(x1, x2);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (y2 < y1) {
        std::swap(y1, y2);
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_Rect dst{x1, y1, x2 - x1, y2 - y1};
    if (dst.w == 0 || dst.h == 0) return 0;
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopy(fRenderer(), t, &img->src, &dst);
    } else {
        SDL_RenderCopyEx(fRenderer(), t, &img->src, &dst, 0.0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
    }
    return 0;
}

int fDrawRotaGraphNow(int x, int y, double scale, double angle, int image, int trans, int turn) {
    const Image* img = fFindImage(image);
    if (img == nullptr || !fReady(*img->tex)) return -1;
    if (!std::isfinite(scale) || !std::isfinite(angle)) return -1;
    bool hasAlpha = false;
    const bool keyed = takesKey(*img, trans, hasAlpha);
    const bool turned = std::remainder(angle, 2 * std::numbers::pi) != 0.0;
    if (fSoftware() && fSwitches().ownRotation && turned) {
        if (fDrawAlpha() == 0) return 0;
        fDrawRotatedSoftware(*img, keyed, x, y, scale, angle, turn != 0);
        return 0;
    }
    SDL_Texture* t = textureOf(*img, keyed);
    if (t == nullptr) return -1;
    if (!fPrepareTexture(t, hasAlpha, true)) return 0;
    const double w = img->src.w * scale;
    const double h = img->src.h * scale;
    const SDL_FRect dst{static_cast<float>(x - w / 2), static_cast<float>(y - h / 2),
                        static_cast<float>(w), static_cast<float>(h)};
    const double degrees = angle * 180.0 / std::numbers::pi;
    SDL_RenderCopyExF(fRenderer(), t, &img->src, &dst, degrees, nullptr,
                      turn != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return 0;
}

int fCopyScreenNow(int x1, int y1, int x2, int y2, int image) {
    const Image* dst = fFindImage(image);
    if (!fInitialised() || dst == nullptr) return -1;
    if (!dst->tex->made) return -1;  // only made images take screen copies
    // The copy is clipped to the back buffer and to the image; a rectangle starting
    // off-screen lands shifted in the image.
    const int left = std::max(x1, 0);
    const int top = std::max(y1, 0);
    const int ox = left - x1;
    const int oy = top - y1;
    const int w = std::min({x2, fFrameWidth(), left + dst->src.w, left + dst->src.w - ox}) - left;
    const int h = std::min({y2, fFrameHeight(), top + dst->src.h, top + dst->src.h - oy}) - top;
    if (w <= 0 || h <= 0) return 0;
    fResolveClear();
    // Straight into the part of the picture this handle shows (all of it, unless derived).
    TexturePair& pair = *dst->tex;
    const SDL_Rect into{dst->src.x + ox, dst->src.y + oy, w, h};
    const SDL_Rect rect{left, top, w, h};
    fUseDrawTarget();
    uint32_t* at = pair.rawPixels.data() + static_cast<size_t>(into.y) * pair.width + into.x;
    if (SDL_RenderReadPixels(fRenderer(), &rect, SDL_PIXELFORMAT_ARGB8888, at, pair.width * 4) !=
        0) {
        return -1;
    }
    makeOpaque(pair, into);
    return fRefill(pair) ? 0 : -1;
}

}  // namespace sdlplat
