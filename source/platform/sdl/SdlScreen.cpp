// The back buffer, its presentation in the window, and every drawing operation.
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "platform/Platform.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlTestHooks.h"

using namespace sdlplat;

namespace {

const Image* findImage(int handle) {
    const auto& images = state().images;
    auto it = images.find(handle);
    return it == images.end() ? nullptr : &it->second;
}

// The texture a draw of the image uses, and whether it needs blending.
SDL_Texture* pickTexture(const Image& image, int trans, bool& hasAlpha) {
    const TexturePair& t = *image.tex;
    if (trans != 0 && t.keyed != nullptr) {
        hasAlpha = true;
        return t.keyed;
    }
    hasAlpha = !t.rawOpaque;
    return t.raw;
}

void setDrawColor(unsigned int color, int alpha) {
    fResolveClear();
    SDL_Renderer* r = state().renderer;
    SDL_SetRenderDrawBlendMode(r, alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                           static_cast<Uint8>(color), static_cast<Uint8>(alpha));
}

// Stops drawing straight into the window: what the window holds of the frame becomes
// the back buffer, so nothing drawn is lost (a screen copy may still read it).
void leaveDirect() {
    State& s = state();
    if (s.frameToRestore && !s.clearPending) {
        // The frame is at hand, as it was scaled: it goes up as it is, without a look at
        // the window, whose pixels may be on their way out (a resize).
        s.frameToRestore = false;
        fUploadTexture(s.back, s.scaleFrom.data(), s.width, s.height);
        s.direct = false;
        return;
    }
    fResolveClear();
    std::vector<uint32_t> px(static_cast<size_t>(s.width) * s.height);
    const SDL_Rect all{0, 0, s.width, s.height};
    SDL_SetRenderTarget(s.renderer, nullptr);
    if (SDL_RenderReadPixels(s.renderer, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), s.width * 4) ==
        0) {
        fUploadTexture(s.back, px.data(), s.width, s.height);
    }
    s.direct = false;
}

// Whether the window shows the back buffer pixel for pixel.
bool unscaled(int outW, int outH) {
    const State& s = state();
    return outW == s.width && outH == s.height;
}

// The picture's size in the window: the whole multiple for "integer" (when it is at
// least 1x), else the largest fit with the aspect kept.
SDL_Rect placePicture(int outW, int outH, EScaleMode mode, bool& nearest) {
    const State& s = state();
    const double fit =
        std::min(static_cast<double>(outW) / s.width, static_cast<double>(outH) / s.height);
    double scale = fit;
    nearest = false;
    if (mode == EScaleMode::Integer && fit >= 1.0) {
        scale = std::floor(fit);
        nearest = true;
    }
    const int dw = static_cast<int>(std::lround(s.width * scale));
    const int dh = static_cast<int>(std::lround(s.height * scale));
    // A whole multiple is sharp in any mode.
    const int whole = dw / s.width;
    if (whole >= 1 && dw == s.width * whole && dh == s.height * whole) nearest = true;
    return SDL_Rect{(outW - dw) / 2, (outH - dh) / 2, dw, dh};
}

// The picture blown up by the next whole multiple with hard pixel edges, for "sharp"
// to scale smoothly down from; null where the renderer cannot make one.
SDL_Texture* upscaled(int factor) {
    State& s = state();
    const int w = s.width * factor;
    const int h = s.height * factor;
    if (s.upscaled == nullptr || s.upscaledW != w || s.upscaledH != h) {
        if (s.upscaled != nullptr) SDL_DestroyTexture(s.upscaled);
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        SDL_QueryTexture(s.back, &format, nullptr, nullptr, nullptr);
        s.upscaled = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        s.upscaledW = w;
        s.upscaledH = h;
        if (s.upscaled == nullptr) return nullptr;
        SDL_SetTextureBlendMode(s.upscaled, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(s.upscaled, SDL_ScaleModeLinear);
    }
    SDL_SetRenderTarget(s.renderer, s.upscaled);
    fSetScaleMode(s.back, SDL_ScaleModeNearest);
    SDL_RenderCopy(s.renderer, s.back, nullptr, nullptr);
    return s.upscaled;
}

// Clears what of the window lies outside the picture, within `within`.
void clearBars(SDL_Surface* surface, const SDL_Rect& picture, const SDL_Rect& within) {
    const int right = picture.x + picture.w;
    const int bottom = picture.y + picture.h;
    const SDL_Rect bars[] = {{0, 0, surface->w, picture.y},
                             {0, bottom, surface->w, surface->h - bottom},
                             {0, picture.y, picture.x, picture.h},
                             {right, picture.y, surface->w - right, picture.h}};
    for (const SDL_Rect& bar : bars) {
        SDL_Rect r;
        if (SDL_IntersectRect(&bar, &within, &r) == SDL_TRUE) SDL_FillRect(surface, &r, 0);
    }
}

// Whether the software renderer can draw the frame into the top left of this window
// surface and scale it from there by hand.
bool windowHoldsFrame(const SDL_Surface* surface) {
    const State& s = state();
    return surface != nullptr && surface->format->format == SDL_PIXELFORMAT_RGB888 &&
           !SDL_MUSTLOCK(surface) && surface->w >= s.width && surface->h >= s.height;
}

// The frame's rows between the window's top left and the scaler's copy of the frame.
void copyCorner(SDL_Surface* surface, bool intoWindow) {
    State& s = state();
    for (int y = 0; y < s.height; ++y) {
        auto* corner =
            static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        uint32_t* copy = s.scaleFrom.data() + static_cast<size_t>(y) * s.width;
        const size_t bytes = static_cast<size_t>(s.width) * 4;
        if (intoWindow) {
            std::memcpy(corner, copy, bytes);
        } else {
            std::memcpy(copy, corner, bytes);
        }
    }
}

// The frame back into the window's top left, where the scaled picture covered it
// (fResolveClear, when something is about to draw or read there).
void restoreFrame() {
    State& s = state();
    if (!s.frameToRestore) return;
    s.frameToRestore = false;
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!windowHoldsFrame(surface) ||
        s.scaleFrom.size() != static_cast<size_t>(s.width) * s.height) {
        return;
    }
    copyCorner(surface, true);
    s.frameInCorner = true;
}

// The software renderer's scaled window made by hand: the frame, taken from the
// window's top left where it was drawn (or read back from the back buffer), scaled
// straight into the window's pixels. The bars are cleared where the window's pixels are
// new, and where the frame lay (they keep what was put there otherwise). SDL's own path
// clears the whole window and then scales pixel by pixel, every flip. False where it
// cannot be done so.
bool composeByHand(const SDL_Rect& dst, EScaleMode mode, bool nearest) {
    State& s = state();
    if (!s.software || !s.ownScale || s.back == nullptr) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        SDL_MUSTLOCK(surface) || dst.w <= 0 || dst.h <= 0 || dst.x < 0 || dst.y < 0 ||
        dst.x + dst.w > surface->w || dst.y + dst.h > surface->h) {
        return false;
    }
    s.scaleFrom.resize(static_cast<size_t>(s.width) * s.height);
    const SDL_Rect frame{0, 0, s.width, s.height};
    if (s.direct) {
        if (!windowHoldsFrame(surface)) return false;
        SDL_RenderFlush(s.renderer);
        copyCorner(surface, false);
        s.frameToRestore = true;
    } else {
        SDL_SetRenderTarget(s.renderer, s.back);
        const bool read = SDL_RenderReadPixels(s.renderer, &frame, SDL_PIXELFORMAT_RGB888,
                                               s.scaleFrom.data(), s.width * 4) == 0;
        SDL_SetRenderTarget(s.renderer, nullptr);
        if (!read) return false;
        SDL_RenderFlush(s.renderer);
        // The next frame is drawn in the window's top left (chooseDrawTarget): the frame
        // must be there when it starts.
        s.frameToRestore = s.directDraw && windowHoldsFrame(surface);
    }
    State::Bars& bars = s.blackBars;
    if (bars.surface != surface || bars.pixels != surface->pixels || bars.w != surface->w ||
        bars.h != surface->h || !SDL_RectEquals(&bars.picture, &dst)) {
        clearBars(surface, dst, SDL_Rect{0, 0, surface->w, surface->h});
        bars = State::Bars{surface, surface->pixels, surface->w, surface->h, dst};
    } else if (s.direct || s.frameInCorner) {
        clearBars(surface, dst, frame);
    }
    s.frameInCorner = false;
    int blowUp = nearest ? 0 : 1;
    if (mode == EScaleMode::Sharp && !nearest && dst.w > s.width) {
        blowUp = (dst.w + s.width - 1) / s.width;
    }
    s.scaler.fPlan(s.width, s.height, dst.w, dst.h, blowUp);
    const int pitch = surface->pitch / 4;
    auto* px = static_cast<uint32_t*>(surface->pixels);
    s.scaler.fScale(s.scaleFrom.data(), s.width, px + static_cast<ptrdiff_t>(dst.y) * pitch + dst.x,
                    pitch);
    return true;
}

// The frame into the window, scaled as the options say; leaves the window as render
// target. The size is the renderer's real output size, asked afresh every frame: a
// window changed without a window manager (Alt+Enter under a bare X server) gets no
// other notice.
void composeWindow() {
    State& s = state();
    SDL_SetRenderTarget(s.renderer, nullptr);
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    if (s.direct && unscaled(outW, outH)) return;
    const EScaleMode mode = s.optionsSet ? s.options.scale : EScaleMode::Integer;
    bool nearest = true;
    const SDL_Rect dst = placePicture(outW, outH, mode, nearest);
    if (composeByHand(dst, mode, nearest)) return;
    if (s.direct) {
        leaveDirect();
        SDL_SetRenderTarget(s.renderer, nullptr);
    }
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_Texture* from = s.back;
    if (mode == EScaleMode::Sharp && !nearest && dst.w > s.width) {
        const int factor = (dst.w + s.width - 1) / s.width;
        if (SDL_Texture* big = upscaled(factor)) from = big;
        SDL_SetRenderTarget(s.renderer, nullptr);
    }
    // Bars around the picture, even a 1 px strip, are cleared: they hold garbage otherwise.
    if (dst.w < outW || dst.h < outH) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
    }
    if (from == s.back) fSetScaleMode(s.back, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(s.renderer, from, nullptr, &dst);
}

// X11 without a window manager: going full screen, SDL takes the screen's size for the
// window, but nobody resizes the X window, which then shows a corner of the frame. A
// while after each change the X window is checked against SDL's size and, when a
// window manager has not settled it by then, resized to it. Xlib is loaded the way SDL
// loads it, so the game does not link it.
struct XlibCalls {
    using GetGeometry = int (*)(Display*, Drawable, Window*, int*, int*, unsigned int*,
                                unsigned int*, unsigned int*, unsigned int*);
    using MoveResize = int (*)(Display*, Window, int, int, unsigned int, unsigned int);
    using Flush = int (*)(Display*);
    GetGeometry getGeometry = nullptr;
    MoveResize moveResize = nullptr;
    Flush flush = nullptr;
};

const XlibCalls& xlib() {
    static const XlibCalls calls = [] {
        XlibCalls c;
        if (void* lib = SDL_LoadObject("libX11.so.6")) {
            c.getGeometry =
                reinterpret_cast<XlibCalls::GetGeometry>(SDL_LoadFunction(lib, "XGetGeometry"));
            c.moveResize =
                reinterpret_cast<XlibCalls::MoveResize>(SDL_LoadFunction(lib, "XMoveResizeWindow"));
            c.flush = reinterpret_cast<XlibCalls::Flush>(SDL_LoadFunction(lib, "XFlush"));
        }
        return c;
    }();
    return calls;
}

// Frames after a change of full screen at which the X window is checked.
constexpr int kFitCheckFrames = 20;

void fitXWindow() {
    State& s = state();
    const bool full = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (full != s.fitFullscreen) {
        s.fitFullscreen = full;
        s.fitCountdown = kFitCheckFrames;
    }
    if (!full && s.fitCountdown == 0) SDL_GetWindowSize(s.window, &s.windowedW, &s.windowedH);
    if (s.fitCountdown == 0 || --s.fitCountdown != 0) return;
    if (!full && s.windowedW > 0) {
        // Back from full screen: the size the window had before, which the resize made
        // for full screen may have replaced.
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(s.window, &w, &h);
        if (w != s.windowedW || h != s.windowedH) {
            SDL_SetWindowSize(s.window, s.windowedW, s.windowedH);
            SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XlibCalls& x = xlib();
    if (x.getGeometry == nullptr || x.moveResize == nullptr || x.flush == nullptr) return;
    Window root = 0;
    int left = 0;
    int top = 0;
    unsigned int realW = 0;
    unsigned int realH = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (x.getGeometry(info.info.x11.display, info.info.x11.window, &root, &left, &top, &realW,
                      &realH, &border, &depth) == 0) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    if (static_cast<int>(realW) == w && static_cast<int>(realH) == h) return;
    if (full) {
        left = 0;
        top = 0;
    }
    x.moveResize(info.info.x11.display, info.info.x11.window, left, top,
                 static_cast<unsigned int>(w), static_cast<unsigned int>(h));
    x.flush(info.info.x11.display);
}

// After a flip: the software renderer draws the next frame straight into the window
// when that shows it unscaled, saving a full-frame copy, or scaled by hand from its top
// left, where the platform's own copies and blends work as in an unscaled one; else
// into the back buffer.
void chooseDrawTarget() {
    State& s = state();
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    const bool direct =
        s.software && s.directDraw &&
        (unscaled(outW, outH) || (s.ownScale && windowHoldsFrame(SDL_GetWindowSurface(s.window))));
    if (s.direct && !direct) leaveDirect();
    s.direct = direct;
    fUseDrawTarget();
}

// A window about to change size drops its surface, and with it a frame drawn straight
// into it: the frame moves into the back buffer first, and the new surface's bars are
// still to be cleared. Watches events ahead of the renderer's own watch, which drops
// the surface.
int watchResize(void* /*unused*/, SDL_Event* e) {
    State& s = state();
    if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return 1;
    s.blackBars = State::Bars{};  // the window's pixels are new: no bars drawn yet
    if (s.direct) {
        leaveDirect();
        SDL_SetRenderTarget(s.renderer, s.back);
    }
    return 1;
}

// The frame drawn into the window and uploaded.
void presentFrame() {
    State& s = state();
    fResolveClear();
    composeWindow();
    SDL_RenderPresent(s.renderer);
    chooseDrawTarget();
}

}  // namespace

namespace sdlplat {

void fInitScreen() {
    SDL_AddEventWatch(watchResize, nullptr);
    fInitFrameRecord();
}

void fEndScreen() {
    fEndFrameRecord();
    SDL_DelEventWatch(watchResize, nullptr);
}

SDL_Texture* fDrawTarget() { return state().direct ? nullptr : state().back; }

void fUseDrawTarget() {
    State& s = state();
    SDL_SetRenderTarget(s.renderer, fDrawTarget());
    if (s.direct) {
        const SDL_Rect frame{0, 0, s.width, s.height};
        SDL_RenderSetViewport(s.renderer, &frame);
    }
}

int fDrawAlpha() {
    const State& s = state();
    return s.blendMode == 0 ? 255 : std::clamp(s.blendParam, 0, 255);
}

void fSetScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ScaleMode current;
    if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode) return;
    // The renderer applies a texture's filter when the batch runs, not when a draw is
    // queued: earlier draws must go out with the filter they were made with.
    SDL_RenderFlush(state().renderer);
    SDL_SetTextureScaleMode(texture, mode);
}

void fResolveClear() {
    State& s = state();
    // The frame's corner of a scaled window holds part of the picture made from it: the
    // frame goes back there before anything draws on it or reads it, unless a clear is
    // about to draw it afresh anyway.
    if (s.frameToRestore) {
        if (s.clearPending) {
            s.frameToRestore = false;
        } else {
            restoreFrame();
        }
    }
    if (s.clearPending) {
        s.clearPending = false;
        if (!s.clearCovered.empty()) {
            fClearUncovered();
        } else if (s.direct) {
            // SDL's clear would wipe the whole window, bars and picture too.
            const SDL_Rect frame{0, 0, s.width, s.height};
            SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(s.renderer, &frame);
        } else {
            SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
            SDL_RenderClear(s.renderer);
        }
    }
    // The opaque copies held back came after the clear.
    if (!s.pendingCopies.empty()) fFlushPendingCopies();
}

bool fPrepareTexture(SDL_Texture* texture, bool hasAlpha, bool scaled) {
    const int alpha = fDrawAlpha();
    if (alpha == 0) return false;
    fResolveClear();
    SDL_SetTextureBlendMode(texture,
                            hasAlpha || alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    if (scaled) fSetScaleMode(texture, state().scaleMode);
    return true;
}

}  // namespace sdlplat

// --- Screen ------------------------------------------------------------------
int SetDrawScreen(int screen) {
    State& s = state();
    if (!s.initialised || screen != kScreenBack) return -1;
    fUseDrawTarget();
    return 0;
}

// The clear waits for the next draw: a frame that starts with an opaque picture over
// the whole screen (the title's) then skips it.
int sdlplat::fClsNow() {
    State& s = state();
    if (!s.initialised) return -1;
    // Opaque copies still held back would only be cleared away.
    s.pendingCopies.clear();
    s.clearPending = true;
    s.clearCovered.clear();
    return 0;
}

namespace {

// MORVANE_FIRST_FLIP_LOG=file: the wall clock (ns since the epoch) at the process's first
// flip, for the start-up benchmark (bench/startup_real.sh).
void logFirstFlip() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* file = SDL_getenv("MORVANE_FIRST_FLIP_LOG");
    if (file == nullptr || *file == '\0') return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    if (std::FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fclose(f);
    }
}

}  // namespace

int ScreenFlip() {
    State& s = state();
    if (!s.initialised) return -1;
    fitXWindow();
    if (!fEndFrame(s.fitCountdown > 0)) presentFrame();
    logFirstFlip();
    // The frame timer's wait follows (ProcessMessage).
    s.flipped = true;
    s.flipFrameStart = s.lastMessageEnd;
    return 0;
}

int SetDrawMode(int mode) {
    state().scaleMode = mode == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    return 0;
}

int SetTransColor(int red, int green, int blue) {
    state().transColor = (static_cast<uint32_t>(red & 0xFF) << 16) |
                         (static_cast<uint32_t>(green & 0xFF) << 8) |
                         static_cast<uint32_t>(blue & 0xFF);
    return 0;
}

// --- Drawing -----------------------------------------------------------------
unsigned int GetColor(int red, int green, int blue) {
    return (static_cast<unsigned>(red & 0xFF) << 16) | (static_cast<unsigned>(green & 0xFF) << 8) |
           static_cast<unsigned>(blue & 0xFF);
}

int sdlplat::fDrawBoxNow(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    State& s = state();
    if (!s.initialised) return -1;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int alpha = fDrawAlpha();
    if (w == 0 || h == 0 || alpha == 0) return 0;
    setDrawColor(color, alpha);
    if (fill != 0 || w <= 2 || h <= 2) {
        const SDL_Rect r{x1, y1, w, h};
        SDL_RenderFillRect(s.renderer, &r);
        return 0;
    }
    // Four strips that never overlap, so a translucent outline blends once everywhere.
    const SDL_Rect edges[4] = {
        {x1, y1, w, 1}, {x1, y2 - 1, w, 1}, {x1, y1 + 1, 1, h - 2}, {x2 - 1, y1 + 1, 1, h - 2}};
    SDL_RenderFillRects(s.renderer, edges, 4);
    return 0;
}

int SetDrawBlendMode(int mode, int param) {
    State& s = state();
    s.blendMode = mode;
    s.blendParam = param;
    return 0;
}

int sdlplat::fDrawGraphNow(int x, int y, int image, int trans) {
    State& s = state();
    const Image* img = findImage(image);
    if (img == nullptr || !fReady(*img->tex)) return -1;
    bool hasAlpha = false;
    SDL_Texture* t = pickTexture(*img, trans, hasAlpha);
    const bool keyed = t == img->tex->keyed;
    if (s.software && s.ownRotation && fDrawAlpha() < 255 && (keyed || !img->tex->rawOpaque) &&
        fDrawFadedSoftware(*img, keyed, x, y)) {
        return 0;
    }
    if (s.software && s.ownRotation && fDrawAlpha() < 255 && fDrawAlpha() > 0 && !keyed &&
        img->tex->rawOpaque && fDrawFadedOpaqueSoftware(*img, x, y)) {
        return 0;
    }
    const SDL_Rect dst{x, y, img->src.w, img->src.h};
    // An opaque copy over the whole screen leaves nothing of a clear before it.
    if (s.clearPending && !hasAlpha && fDrawAlpha() == 255 && x <= 0 && y <= 0 &&
        x + dst.w >= s.width && y + dst.h >= s.height) {
        s.clearPending = false;
    }
    if (s.ownCopy && fDrawCopySoftware(*img, keyed, x, y)) return 0;
    if (s.software && s.ownRotation && fDrawAlpha() == 255 && hasAlpha &&
        fDrawBlendedSoftware(*img, keyed, x, y)) {
        return 0;
    }
    if (!fPrepareTexture(t, hasAlpha, false)) return 0;
    SDL_RenderCopy(s.renderer, t, &img->src, &dst);
    return 0;
}

int sdlplat::fDrawExtendGraphNow(int x1, int y1, int x2, int y2, int image, int trans) {
    State& s = state();
    const Image* img = findImage(image);
    if (img == nullptr || !fReady(*img->tex)) return -1;
    bool hasAlpha = false;
    SDL_Texture* t = pickTexture(*img, trans, hasAlpha);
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
        SDL_RenderCopy(s.renderer, t, &img->src, &dst);
    } else {
        SDL_RenderCopyEx(s.renderer, t, &img->src, &dst, 0.0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
    }
    return 0;
}

int sdlplat::fDrawRotaGraphNow(int x, int y, double scale, double angle, int image, int trans,
                               int turn) {
    State& s = state();
    const Image* img = findImage(image);
    if (img == nullptr || !fReady(*img->tex)) return -1;
    if (!std::isfinite(scale) || !std::isfinite(angle)) return -1;
    bool hasAlpha = false;
    SDL_Texture* t = pickTexture(*img, trans, hasAlpha);
    const bool turned = std::remainder(angle, 2 * std::numbers::pi) != 0.0;
    if (s.software && s.ownRotation && turned) {
        if (fDrawAlpha() == 0) return 0;
        fDrawRotatedSoftware(*img, t == img->tex->keyed, x, y, scale, angle, turn != 0);
        return 0;
    }
    if (!fPrepareTexture(t, hasAlpha, true)) return 0;
    const double w = img->src.w * scale;
    const double h = img->src.h * scale;
    const SDL_FRect dst{static_cast<float>(x - w / 2), static_cast<float>(y - h / 2),
                        static_cast<float>(w), static_cast<float>(h)};
    const double degrees = angle * 180.0 / std::numbers::pi;
    SDL_RenderCopyExF(s.renderer, t, &img->src, &dst, degrees, nullptr,
                      turn != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return 0;
}

// --- Test hooks ------------------------------------------------------------------
bool fReadBackBuffer(std::vector<uint32_t>& pixels) {
    State& s = state();
    if (!s.initialised) return false;
    fDrawHeldBack();
    fResolveClear();
    pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
    fUseDrawTarget();
    const SDL_Rect all{0, 0, s.width, s.height};
    if (SDL_RenderReadPixels(s.renderer, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             s.width * 4) != 0) {
        return false;
    }
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return true;
}

bool fReadWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
    State& s = state();
    if (!s.initialised) return false;
    fDrawHeldBack();
    fResolveClear();
    // Composed afresh: what a presented window holds afterwards is up to the driver.
    composeWindow();
    SDL_GetRendererOutputSize(s.renderer, &width, &height);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    SDL_RenderSetViewport(s.renderer, nullptr);  // the whole window, not the frame
    const bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         pixels.data(), width * 4) == 0;
    fUseDrawTarget();
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return ok;
}

void fFlushDrawing() {
    if (state().renderer != nullptr) SDL_RenderFlush(state().renderer);
}

void fSetOpaqueFastPath(bool on) { state().opaqueFastPath = on; }
void fSetLazyUpload(bool on) { state().lazyUpload = on; }
void fSetOwnRotation(bool on) { state().ownRotation = on; }
void fSetOpaqueFormat(bool on) { state().opaqueFormat = on; }
void fSetOwnBlend(bool on) { state().ownBlend = on; }
void fSetOwnScale(bool on) { state().ownScale = on; }
void fSetRotationSpans(bool on) { state().rotationSpans = on; }
void fSetDirectDraw(bool on) {
    State& s = state();
    fDrawHeldBack();
    s.directDraw = on;
    if (s.initialised) chooseDrawTarget();
}
