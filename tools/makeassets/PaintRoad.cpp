#include <algorithm>
#include <utility>

#include "Painters.h"
#include "Rng.h"

namespace makeassets {

namespace {

// Every band texture depends on x only through x mod its period, and every period divides the
// tile width: that is what makes the tile's right edge meet its left edge.
int checkPeriod(const SourceLine& line, int period, int width) {
    if (period <= 0 || width % period != 0) {
        line.fail("period " + std::to_string(period) + " does not divide the tile width " +
                  std::to_string(width) + ": the tile would not join");
    }
    return period;
}

}  // namespace

void paintBand(Canvas& road, const SourceLine& band, const Palette& palette, std::uint32_t s) {
    const int width = road.width();
    const int height = road.height();
    const int y0 = band.integer(1);
    const int y1 = band.integer(2);
    if (y0 < 0 || y1 > height || y0 >= y1) {
        band.fail("band rows must lie within 0.." + std::to_string(height));
    }
    const std::string& kind = band.word(3);
    if (kind == "fill") {
        // fill <colour>
        road.fillRect(0, y0, width, y1 - y0, palette.colour(band, 4));
    } else if (kind == "speckle") {
        // speckle <base> <light> <dark> <percent>: scattered single grains
        const Rgb base = palette.colour(band, 4);
        const Rgb light = palette.colour(band, 5);
        const Rgb dark = palette.colour(band, 6);
        const double density = band.real(7) / 100.0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < width; ++x) {
                const double h =
                    hashUnit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), s);
                road.plot(x, y, h < density / 2 ? light : h < density ? dark : base);
            }
        }
    } else if (kind == "slabs") {
        // slabs <base> <joint> <light> <slab width> <slab height> <x offset>: paving laid
        // in courses, every other course shifted by half a slab; a lit top edge on each slab.
        const Rgb base = palette.colour(band, 4);
        const Rgb joint = palette.colour(band, 5);
        const Rgb light = palette.colour(band, 6);
        const int sw = checkPeriod(band, band.integer(7), width);
        const int sh = band.integer(8);
        const int offset = band.integer(9);
        if (sh < 3) {
            band.fail("slabs must be at least 3 rows high");
        }
        for (int y = y0; y < y1; ++y) {
            const int course = (y - y0) / sh;
            const int inRow = (y - y0) % sh;
            const int shift = offset + (course % 2) * (sw / 2);
            for (int x = 0; x < width; ++x) {
                const int inCol = ((x - shift) % sw + sw) % sw;
                Rgb c = base;
                if (inRow == sh - 1 || inCol == sw - 1) {
                    c = joint;
                } else if (inRow == 0 || inCol == 0) {
                    c = light;
                }
                road.plot(x, y, c);
            }
        }
    } else if (kind == "grass") {
        // grass <base> <dark> <light> <flower> <flower centre> <percent flowers>: a verge
        // with blades along its top edge, darker tufts and a few small flowers.
        const Rgb base = palette.colour(band, 4);
        const Rgb dark = palette.colour(band, 5);
        const Rgb light = palette.colour(band, 6);
        const Rgb flower = palette.colour(band, 7);
        const Rgb centre = palette.colour(band, 8);
        const double flowers = band.real(9) / 100.0;
        road.fillRect(0, y0, width, y1 - y0, base);
        for (int x = 0; x < width; ++x) {
            const auto ux = static_cast<std::uint32_t>(x);
            // blades poke up to two rows above the band, over whatever lies there
            const int blade = static_cast<int>(hash3(ux, 0, s) % 4) - 1;
            for (int y = y0 - blade; y < y0; ++y) {
                road.plot(x, y, y == y0 - blade ? light : base);
            }
            for (int y = y0 + 1; y < y1; ++y) {
                const double h = hashUnit(ux, static_cast<std::uint32_t>(y), s + 7);
                if (h < 0.16) {
                    road.plot(x, y, dark);
                } else if (h < 0.22) {
                    road.plot(x, y, light);
                }
            }
        }
        // flowers: a plus of petals around a centre, placed on a lattice so they repeat
        for (int y = y0 + 2; y < y1 - 1; y += 3) {
            for (int x = 0; x < width; x += 3) {
                const auto ux = static_cast<std::uint32_t>(x);
                const auto uy = static_cast<std::uint32_t>(y);
                if (hashUnit(ux, uy, s + 13) >= flowers) {
                    continue;
                }
                const int fx = x + 1;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    road.plot((fx + dx + width) % width, y + dy, flower);
                }
                road.plot(fx % width, y, centre);
            }
        }
    } else if (kind == "dashes") {
        // dashes <colour> <shade> <dash length> <gap> <x offset>: a painted lane mark, its
        // lowest row in a shade so it sits on the asphalt
        const Rgb paint = palette.colour(band, 4);
        const Rgb shade = palette.colour(band, 5);
        const int dash = band.integer(6);
        const int period = checkPeriod(band, dash + band.integer(7), width);
        const int offset = band.integer(8);
        for (int x = 0; x < width; ++x) {
            if (((x - offset) % period + period) % period >= dash) {
                continue;
            }
            for (int y = y0; y < y1; ++y) {
                road.plot(x, y, y == y1 - 1 ? shade : paint);
            }
        }
    } else {
        band.fail("unknown band kind '" + kind + "' (fill, speckle, slabs, grass, dashes)");
    }
}

Canvas paintRoad(ParamFile& params, const Palette& palette) {
    const int width = params.integer("size", 1);
    const int height = params.integer("size", 2);
    const int scale = params.integer("scale");
    const auto seed = static_cast<std::uint32_t>(params.integer("seed"));
    Canvas road(width, height, palette.colour(params.one("size"), 3));
    std::uint32_t bandNo = 0;
    for (const SourceLine& band : params.all("band")) {
        paintBand(road, band, palette, seed * 131u + ++bandNo);
    }
    params.finish();
    return road.scaled(scale);
}

}  // namespace makeassets
