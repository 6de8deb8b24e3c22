/*
 * Builds the title picture back to front on one small canvas: sky, stars, moon, skylines, road
 * bands, streaks, title lettering and captions. Later layers overwrite earlier ones, so the order
 * of calls in paintTitle is the stacking order. The canvas is then enlarged and the ready-made
 * sprites are laid on the enlarged copy, so their positions count output pixels, not drawing
 * pixels. Stars draw on the generator seeded for the whole picture, while each skyline seeds its
 * own, so changing the stars leaves the buildings as they were.
 */
#include <algorithm>
#include <cmath>

#include "Painters.h"
#include "Rng.h"

namespace makeassets {

namespace {

// 4x4 ordered-dither thresholds in (0, 1).
double bayer(int x, int y) {
    static constexpr int kMatrix[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Masking with 3 repeats the matrix every four pixels. The added 0.5 keeps thresholds between
    // 0.03125 and 0.96875, so a k of 0 never passes and a k of 1 always does.
    return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

void paintSky(Canvas& c, ParamFile& params, const Palette& palette) {
    const double sharpness = params.real("dither_sharpness");
    std::vector<std::pair<int, Rgb>> stops;
    for (const SourceLine& line : params.all("sky")) {
        stops.emplace_back(line.integer(1), palette.colour(line, 2));
        // Strictly increasing rows keep yb - ya above zero in the division further down.
        if (stops.size() > 1 && stops.back().first <= stops[stops.size() - 2].first) {
            line.fail("sky stops must go downwards");
        }
    }
    if (stops.size() < 2) {
        throw SourceError(params.name() + ": the sky needs at least two 'sky' stops");
    }
    for (int y = 0; y < c.height(); ++y) {
        std::size_t i = 0;
        // Stopping at the last pair keeps i + 1 valid. With stops at 0, 40 and 90, row 40 moves on
        // to the second pair and row 200 stays in it, where the clamp holds t at 1.
        while (i + 2 < stops.size() && y >= stops[i + 1].first) {
            ++i;
        }
        const auto& [ya, ca] = stops[i];
        const auto& [yb, cb] = stops[i + 1];
        const double t = std::clamp(static_cast<double>(y - ya) / (yb - ya), 0.0, 1.0);
        // solid bands with a dithered seam between them, the way a small palette shades a sky
        const double k = std::clamp((t - 0.5) * sharpness + 0.5, 0.0, 1.0);
        // With a sharpness of 4, t = 0.25 clamps k to 0 and the row is all ca; t = 0.5 gives k =
        // 0.5, which passes 8 of the 16 thresholds; from t = 0.625 the row is all cb.
        for (int x = 0; x < c.width(); ++x) {
            c.plot(x, y, k > bayer(x, y) ? cb : ca);
        }
    }
}

void paintStars(Canvas& c, ParamFile& params, const Palette& palette, Rng& rng) {
    const SourceLine& line = params.one("stars");
    const int count = line.integer(1);
    const int y0 = line.integer(2);
    const int y1 = line.integer(3);
    const Rgb bright = palette.colour(line, 4);
    const Rgb dim = palette.colour(line, 5);
    for (int i = 0; i < count; ++i) {
        // Stars share one random sequence, so adding, dropping or moving a draw in this loop
        // changes the stars that follow.
        const int x = rng.range(0, c.width() - 1);
        // more stars high up, fewer near the glow of the horizon
        const int y = y0 + static_cast<int>((y1 - y0) * rng.unit() * rng.unit());
        const bool big = rng.range(0, 9) == 0;
        c.plot(x, y, big ? bright : (rng.range(0, 2) == 0 ? bright : dim));
        if (big) {
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                c.plot(x + dx, y + dy, dim);
            }
        }
    }
}

void paintMoon(Canvas& c, ParamFile& params, const Palette& palette) {
    const SourceLine& line = params.one("moon");
    const int mx = line.integer(1);
    const int my = line.integer(2);
    const int r = line.integer(3);
    const Rgb lit = palette.colour(line, 4);
    const Rgb shade = palette.colour(line, 5);
    for (int y = my - r; y <= my + r; ++y) {
        for (int x = mx - r; x <= mx + r; ++x) {
            const double d = std::hypot(x - mx, y - my);
            // The extra 0.3 rounds the rim out: with r = 10, the pixel 10 across and 2 down
            // (distance 10.2) is kept, the one 3 down (10.44) is not.
            if (d > r + 0.3) {
                continue;
            }
            // a fat crescent: the shadow circle is shifted down-left
            const double ds = std::hypot(x - mx + r * 0.45, y - my - r * 0.2);
            // With r = 10 the shadow circle has radius 8 and lies 4.5 left and 2 down, so the
            // moon's centre is shaded and its right rim stays lit.
            c.plot(x, y, ds < r * 0.8 ? shade : lit);
        }
    }
}

void paintSkyline(Canvas& c, const SourceLine& line, const Palette& palette) {
    Rng rng(static_cast<std::uint32_t>(line.integer(1)));
    const int minW = line.integer(2);
    const int maxW = line.integer(3);
    const int minTop = line.integer(4);
    const int maxTop = line.integer(5);
    const int base = line.integer(6);
    const Rgb body = palette.colour(line, 7);
    const Rgb lit = palette.colour(line, 8);
    const double litShare = line.real(9) / 100.0;
    // A width of at least 3 leaves a column for the antenna between the walls, and tops above base
    // give every building a positive height.
    if (minW < 3 || maxW < minW || minTop > maxTop || maxTop >= base) {
        line.fail("skyline needs 3 <= min width <= max width and min top <= max top < base");
    }
    // Starting at or left of the edge lets the first building be cut off by it. x grows by at
    // least the building's width, so the loop ends.
    for (int x = -rng.range(0, minW); x < c.width();) {
        const int w = rng.range(minW, maxW);
        const int top = rng.range(minTop, maxTop);
        c.fillRect(x, top, w, base - top, body);
        // roof details: a stepped crown or an antenna on some buildings
        const int detail = rng.range(0, 5);
        // A crown is inset by 2 on both sides, so a width of 6 leaves it 2 pixels wide.
        if (detail == 0 && w >= 6) {
            c.fillRect(x + 2, top - 2, w - 4, 2, body);
        } else if (detail == 1) {
            const int ax = x + rng.range(1, w - 2);
            c.fillRect(ax, top - 5, 1, 5, body);
            c.plot(ax, top - 6, lit);
        }
        // windows: one pixel each on a 2x3 grid, some lit
        for (int wy = top + 2; wy < base - 2; wy += 3) {
            for (int wx = x + 1; wx < x + w - 1; wx += 2) {
                // A number is drawn for every window, lit or not, so changing the lit share alone
                // moves no building.
                if (rng.unit() < litShare) {
                    c.plot(wx, wy, lit);
                }
            }
        }
        x += w + rng.range(0, 1);
    }
}

void paintTitleText(Canvas& c, ParamFile& params, const Palette& palette, const PixelFont& font) {
    const std::string& text = params.one("title_text").word(1);
    const int y = params.integer("title_at");
    const int s = params.integer("title_scale");
    const SourceLine& colours = params.one("title_colours");
    const Rgb top = palette.colour(colours, 1);
    const Rgb middle = palette.colour(colours, 2);
    const Rgb bottom = palette.colour(colours, 3);
    const Rgb highlight = palette.colour(colours, 4);
    const Rgb outline = palette.colour(colours, 5);
    const Rgb shadow = palette.colour(colours, 6);
    const int shadowDepth = params.integer("title_shadow");

    // The letters as a mask at canvas resolution, so outline and shadow follow their shape.
    const int tw = font.measure(text) * s;
    const int th = font.height() * s;
    const int x0 = (c.width() - tw) / 2;
    Canvas mask(tw, th, Rgb{0, 0, 0});
    font.draw(mask, 0, 0, text, Rgb{255, 255, 255}, s);
    // Positions outside the mask count as paper, which lets the loops below run one pixel past the
    // letters to make room for the outline. The mask holds only black and white, so the red
    // channel is enough.
    const auto ink = [&](int x, int y) { return mask.contains(x, y) && mask.at(x, y).r != 0; };

    // Stamps the letters, grown by one pixel, once per diagonal step, which joins into a solid
    // slab instead of a detached copy. This must precede the letters, which paint over it.
    for (int d = shadowDepth; d >= 1; --d) {
        for (int my = -1; my <= th; ++my) {
            for (int mx = -1; mx <= tw; ++mx) {
                bool near = false;
                for (int oy = -1; oy <= 1 && !near; ++oy) {
                    for (int ox = -1; ox <= 1 && !near; ++ox) {
                        near = ink(mx + ox, my + oy);
                    }
                }
                if (near) {
                    c.plot(x0 + mx + d, y + my + d, shadow);
                }
            }
        }
    }
    for (int my = -1; my <= th; ++my) {
        for (int mx = -1; mx <= tw; ++mx) {
            if (ink(mx, my)) {
                // three hard bands of colour from top to bottom, like enamel letters
                const int band = my * 3 / th;
                // With th = 21, rows 0 to 6 are top, 7 to 13 middle and 14 to 20 bottom.
                Rgb fill = band == 0 ? top : band == 1 ? middle : bottom;
                // Upper edges of strokes are lit at any height, left edges only within the top
                // band.
                if (!ink(mx, my - 1) || (!ink(mx - 1, my) && my * 3 < th)) {
                    fill = highlight;
                }
                c.plot(x0 + mx, y + my, fill);
                continue;
            }
            // Only paper pixels get here; one touching ink, diagonals included, becomes outline.
            bool near = false;
            for (int oy = -1; oy <= 1 && !near; ++oy) {
                for (int ox = -1; ox <= 1 && !near; ++ox) {
                    near = ink(mx + ox, my + oy);
                }
            }
            if (near) {
                c.plot(x0 + mx, y + my, outline);
            }
        }
    }
}

}  // namespace

Canvas paintTitle(ParamFile& params, const Palette& palette, const PixelFont& font,
                  const ImageSet& images) {
    const int w = params.integer("size", 1);
    const int h = params.integer("size", 2);
    const int scale = params.integer("scale");
    const auto seed = static_cast<std::uint32_t>(params.integer("seed"));
    Rng rng(seed);

    Canvas c(w, h);
    paintSky(c, params, palette);
    paintStars(c, params, palette, rng);
    paintMoon(c, params, palette);
    for (const SourceLine& line : params.all("skyline")) {
        paintSkyline(c, line, palette);
    }
    std::uint32_t bandNo = 0;
    for (const SourceLine& band : params.all("band")) {
        // The running number gives bands of the same kind different grain: seed 2 yields 263, then
        // 264. Reordering bands therefore changes their texture.
        paintBand(c, band, palette, seed * 131u + ++bandNo);
    }
    // The end column is exclusive: x0 = 10 and x1 = 40 cover columns 10 to 39.
    for (const SourceLine& streak : params.all("streak")) {
        // streak x0 x1 y colour: a speed line
        c.fillRect(streak.integer(1), streak.integer(3), streak.integer(2) - streak.integer(1), 1,
                   palette.colour(streak, 4));
    }
    paintTitleText(c, params, palette, font);
    for (const SourceLine& caption : params.all("caption")) {
        // caption x y scale colour text...: small lettering; x -1 centres it
        std::string text;
        // The first five words are the directive and its settings; the rest are rejoined with
        // single spaces.
        for (std::size_t i = 5; i < caption.words.size(); ++i) {
            text += (i > 5 ? " " : "") + caption.words[i];
        }
        const int s = caption.integer(3);
        // Any negative x centres the text, not just -1.
        const int x =
            caption.integer(1) < 0 ? (w - font.measure(text) * s) / 2 : caption.integer(1);
        font.draw(c, x, caption.integer(2), text, palette.colour(caption, 4), s);
    }

    Canvas out = c.scaled(scale);
    for (const SourceLine& sprite : params.all("sprite")) {
        // sprite <image> <x> <y>: one of the game's own sprites, at picture pixels
        const auto it = images.find(sprite.word(1));
        if (it == images.end()) {
            sprite.fail("no image '" + sprite.word(1) + "' has been made before the title");
        }
        out.blit(it->second, sprite.integer(2), sprite.integer(3), true);
    }
    params.finish();
    return out;
}

}  // namespace makeassets
