#include <algorithm>
#include <cmath>

#include "Painters.h"

namespace makeassets {

namespace {

// Depth of a pixel inside a rounded rectangle filling the whole image: 0 on the outermost ring,
// growing inwards; negative outside the rounded corners. Along a straight edge it depends only
// on the distance to that edge, so every edge strip is the same all along its length.
double depth(int x, int y, int w, int h, int radius) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double ex = std::min(px, w - px);  // distance to the nearer side
    const double ey = std::min(py, h - py);
    if (ex < radius && ey < radius) {
        // the small bias keeps the pixel where the arc meets the straight edge
        return radius - 0.5 - std::hypot(radius - ex, radius - ey) + 0.35;
    }
    return std::min(ex, ey) - 0.5;
}

}  // namespace

std::pair<Canvas, Canvas> paintWindow(ParamFile& params, const Palette& palette) {
    const int w = params.integer("size", 1);
    const int h = params.integer("size", 2);
    const int scale = params.integer("scale");
    const int border = params.integer("border");
    const int radius = params.integer("radius");
    const Rgb fill = params.colour(palette, "fill");
    const int inset = params.integer("fill_inset");
    const std::vector<Rgb> frame = params.colours(palette, "frame");
    params.finish();

    if (radius < 0 || radius > border || static_cast<int>(frame.size()) > border ||
        inset > border) {
        throw SourceError(params.name() +
                          ": the frame, its rounding and the fill inset must fit in the border");
    }
    if (w <= 2 * border || h <= 2 * border) {
        throw SourceError(params.name() +
                          ": the image must be larger than its borders so the centre can tile");
    }

    Canvas bg(w, h);
    Canvas waku(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = depth(x, y, w, h, radius);
            if (d < 0) {
                continue;
            }
            if (d >= inset) {
                bg.plot(x, y, fill);
            }
            const auto band = static_cast<std::size_t>(std::floor(d));
            if (band < frame.size()) {
                waku.plot(x, y, frame[band]);
            }
        }
    }
    return {bg.scaled(scale), waku.scaled(scale)};
}

Canvas composeNineSlice(const Canvas& source, int width, int height, int border) {
    const int gw = source.width();
    const int gh = source.height();
    const int cw = gw - 2 * border;
    const int ch = gh - 2 * border;
    const int l = border;
    const int t = border;
    const int r = border;
    const int b = border;
    Canvas out(width, height);
    for (int x = l; x < width - r; x += cw) {
        for (int y = t; y < height - b; y += ch) {
            out.blitPart(source, l, t, cw, ch, x, y);
        }
    }
    for (int x = l; x < width - r; x += cw) {
        out.blitPart(source, l, 0, cw, t, x, 0);
    }
    for (int y = t; y < height - b; y += ch) {
        out.blitPart(source, 0, t, l, ch, 0, y);
        out.blitPart(source, gw - r, t, r, ch, width - r, y);
    }
    for (int x = l; x < width - r; x += cw) {
        out.blitPart(source, l, gh - b, cw, b, x, height - b);
    }
    out.blitPart(source, 0, 0, l, t, 0, 0);
    out.blitPart(source, gw - r, 0, r, t, width - r, 0);
    out.blitPart(source, 0, gh - b, l, b, 0, height - b);
    out.blitPart(source, gw - r, gh - b, r, b, width - r, height - b);
    return out;
}

}  // namespace makeassets
