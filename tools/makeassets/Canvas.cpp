/*
 * Draws into an in-memory RGB picture and writes it out through SDL_image. Fills, copies and
 * blends go pixel by pixel through plot, which drops points outside the canvas, so they may hang
 * over any edge. Reads through at have no such check, so the code here keeps them in range itself.
 * Saving copies the canvas into a temporary 24-bit SDL surface, released when the writer returns
 * or throws.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace makeassets {

// The clamp to zero matters because pixels_ is built before the body can reject the size: a width
// of -1 cast to size_t would ask for a huge allocation instead of giving the error below.
Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0), fill) {
    if (width <= 0 || height <= 0) {
        throw std::runtime_error("canvas size must be positive, got " + std::to_string(width) +
                                 "x" + std::to_string(height));
    }
}

void Canvas::plot(int x, int y, Rgb colour) {
    if (contains(x, y)) {
        pixels_[index(x, y)] = colour;
    }
}

void Canvas::fillRect(int x, int y, int w, int h, Rgb colour) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            plot(xx, yy, colour);
        }
    }
}

void Canvas::blit(const Canvas& src, int x, int y, bool keyed) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            const Rgb c = src.at(sx, sy);
            if (!keyed || c != kClear) {
                plot(x + sx, y + sy, c);
            }
        }
    }
}

void Canvas::blitPart(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            // Checked on the source side because at would index outside pixels_; target pixels for
            // the missing part keep their colour.
            if (src.contains(sx + xx, sy + yy)) {
                plot(dx + xx, dy + yy, src.at(sx + xx, sy + yy));
            }
        }
    }
}

void Canvas::blend(const Canvas& src, int x, int y, int alpha, bool keyed) {
    auto mix = [alpha](std::uint8_t over, std::uint8_t under) {
        // Adding 127 rounds to nearest: 200 over 101 at alpha 200 gives 45555 / 255 = 178.6,
        // stored as 179. Alpha must stay within 0..255 for the result to fit a byte.
        return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
    };
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            const Rgb c = src.at(sx, sy);
            // The target is tested here, not left to plot, because its old colour is read first.
            if ((keyed && c == kClear) || !contains(x + sx, y + sy)) {
                continue;
            }
            const Rgb u = at(x + sx, y + sy);
            plot(x + sx, y + sy, Rgb{mix(c.r, u.r), mix(c.g, u.g), mix(c.b, u.b)});
        }
    }
}

Canvas Canvas::scaled(int factor) const {
    if (factor < 1) {
        throw std::runtime_error("scale factor must be at least 1");
    }
    Canvas out(width_ * factor, height_ * factor);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            // Integer division picks the source pixel: at factor 4, columns 4..7 all read column
            // 1.
            out.pixels_[out.index(x, y)] = at(x / factor, y / factor);
        }
    }
    return out;
}

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A 24-bit surface with no alpha mask, so the files carry no alpha channel either.
SurfacePtr toSurface(const Canvas& canvas) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 24,
                                                SDL_PIXELFORMAT_RGB24));
    if (!s) {
        throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    }
    auto* base = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < canvas.height(); ++y) {
        // Rows are stepped by pitch, not width * 3, since SDL may pad them: 5 pixels take 15 bytes
        // in a 16-byte row.
        std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb c = canvas.at(x, y);
            row[x * 3 + 0] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
    }
    return s;
}

}  // namespace

void savePng(const Canvas& canvas, const std::filesystem::path& path) {
    SurfacePtr s = toSurface(canvas);
    if (IMG_SavePNG(s.get(), path.string().c_str()) != 0) {
        throw std::runtime_error("cannot write " + path.string() + ": " + SDL_GetError());
    }
}

void saveJpg(const Canvas& canvas, const std::filesystem::path& path, int quality) {
    SurfacePtr s = toSurface(canvas);
    if (IMG_SaveJPG(s.get(), path.string().c_str(), quality) != 0) {
        throw std::runtime_error("cannot write " + path.string() + ": " + SDL_GetError());
    }
}

}  // namespace makeassets
