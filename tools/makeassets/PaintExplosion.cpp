/*
 * Paints the frames of an explosion from a parameter file, with all randomness derived from the
 * file's seed. Parameters are read and checked first, then the blobs and sparks are drawn from the
 * generator once, and each frame moves and cools that same set. Within a frame the passes depend
 * on their order: a density field decides which pixels show, these are coloured as fire or smoke,
 * the ring fills pixels still clear, and sparks go over everything. Frames are enlarged only at
 * the end.
 */
#include <algorithm>
#include <cmath>

#include "Painters.h"
#include "Rng.h"

namespace makeassets {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Blob {
    double dx, dy;  // direction of drift from the centre
    double spread;  // how far it drifts as the burst grows
    double radius;  // size when fully grown
};

// A unit direction from the centre and a starting speed in unscaled pixels per frame.
struct Spark {
    double dx, dy, speed;
};

// Smooth value noise on a lattice of `cell` pixels, in [-1, 1].
double valueNoise(double x, double y, double cell, std::uint32_t seed) {
    const double fx = x / cell;
    const double fy = y / cell;
    const double ix = std::floor(fx);
    const double iy = std::floor(fy);
    const double tx = fx - ix;
    const double ty = fy - iy;
    const auto corner = [&](double cx, double cy) {
        // The offset keeps lattice indices down to -4096 non-negative before the cast; the rest
        // maps 0..1 to -1..1.
        return hashUnit(static_cast<std::uint32_t>(static_cast<int>(cx) + 4096),
                        static_cast<std::uint32_t>(static_cast<int>(cy) + 4096), seed) *
                   2.0 -
               1.0;
    };
    // Smoothstep weights flatten the slope at cell borders, where plain linear mixing would leave
    // visible creases; 0.25 becomes 0.156.
    const double sx = tx * tx * (3 - 2 * tx);
    const double sy = ty * ty * (3 - 2 * ty);
    const double top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * sx;
    const double bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace

std::vector<Canvas> paintExplosion(ParamFile& params, const Palette& palette) {
    const int size = params.integer("size");
    const int scale = params.integer("scale");
    const int frames = params.integer("frames");
    const auto seed = static_cast<std::uint32_t>(params.integer("seed"));
    const double cx = params.real("centre", 1);
    const double cy = params.real("centre", 2);

    const SourceLine& blobLine = params.one("blobs");
    const int blobCount = blobLine.integer(1);
    const double rMin = blobLine.real(2);
    const double rMax = blobLine.real(3);
    const double spread = blobLine.real(4);
    const double noiseCell = params.real("noise", 1);
    const double noiseAmp = params.real("noise", 2);
    const double heatStart = params.real("heat", 1);
    const double heatGone = params.real("heat", 2);
    const double rise = params.real("rise");
    const std::vector<Rgb> fire = params.colours(palette, "fire");
    const SourceLine& stepLine = params.one("fire_steps");
    const std::vector<Rgb> smoke = params.colours(palette, "smoke");
    const SourceLine& ring = params.one("ring");
    const Rgb ringColour = palette.colour(ring, 1);
    const int ringFirst = ring.integer(2);
    const int ringLast = ring.integer(3);
    const double ringFrom = ring.real(4);
    const double ringTo = ring.real(5);
    const SourceLine& sparkLine = params.one("sparks");
    const int sparkCount = sparkLine.integer(1);
    const Rgb sparkHot = palette.colour(sparkLine, 2);
    const Rgb sparkCool = palette.colour(sparkLine, 3);
    const int sparkLast = sparkLine.integer(4);
    const double dissolveFrom = params.real("dissolve", 1);
    const double dissolveTo = params.real("dissolve", 2);
    params.finish();

    // Each limit guards later code: time divides by frames - 1, blobs[0] is used unconditionally,
    // and the smoke shade is an index from 0 to 2.
    if (frames < 2 || size < 8 || blobCount < 1 || smoke.size() != 3) {
        throw SourceError(params.name() +
                          ": need at least 2 frames, size 8, one blob and three smoke shades");
    }
    // Word 0 is the line's key, hence the + 1; afterwards steps[i] belongs to fire[i].
    if (stepLine.words.size() != fire.size() + 1) {
        stepLine.fail("give one temperature step per fire colour");
    }
    std::vector<double> steps;
    for (std::size_t i = 1; i < stepLine.words.size(); ++i) {
        steps.push_back(stepLine.real(i));
    }

    // Blobs and sparks share this one sequence, so adding, dropping or reordering a draw changes
    // everything drawn after it.
    Rng rng(seed);
    std::vector<Blob> blobs;
    for (int i = 0; i < blobCount; ++i) {
        // Each blob gets an equal slice of the circle and wanders over at most 0.8 of it: with 8
        // blobs, blob 2 lies between 90 and 126 degrees. This avoids large empty sides.
        const double angle = (i + rng.unit() * 0.8) * 2.0 * kPi / blobCount;
        // the first blob stays at the core; the others ring it
        const double reach = i == 0 ? 0.0 : spread * (0.55 + 0.45 * rng.unit());
        blobs.push_back(
            {std::cos(angle), std::sin(angle) * 0.85, reach, rMin + (rMax - rMin) * rng.unit()});
    }
    // The core blob takes the largest radius whatever was drawn for it.
    blobs[0].radius = rMax;
    std::vector<Spark> sparks;
    for (int i = 0; i < sparkCount; ++i) {
        const double angle = (i + rng.unit()) * 2.0 * kPi / sparkCount;
        sparks.push_back({std::cos(angle), std::sin(angle), 1.6 + 1.4 * rng.unit()});
    }

    std::vector<Canvas> out;
    for (int f = 0; f < frames; ++f) {
        // Time runs from 0 on the first frame to 1 on the last.
        const double t = static_cast<double>(f) / (frames - 1);
        // Fast at first, then slowing: halfway through, growth is already 0.875.
        const double grow = 1.0 - std::pow(1.0 - t, 3.0);
        // Falls linearly to 0 at heatGone and stays there, after which no step of zero or more is
        // passed and only smoke remains.
        const double heat = heatStart * std::max(0.0, 1.0 - t / heatGone);
        const double lift = rise * t * t;
        // Rises after dissolveFrom to eat the cloud away from its thin parts: with dissolveFrom
        // 0.6 and dissolveTo 0.5, t = 0.8 gives 0.25. A dissolveFrom of 1 takes the first branch
        // throughout, so the division by zero is never reached.
        const double threshold =
            t <= dissolveFrom ? 0.0 : dissolveTo * (t - dissolveFrom) / (1.0 - dissolveFrom);

        // The burst's density: the strongest blob at each pixel, roughened by noise.
        std::vector<double> density(static_cast<std::size_t>(size) * size, -1.0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double px = x + 0.5;
                const double py = y + 0.5;
                double best = -1.0;
                for (const Blob& b : blobs) {
                    const double r = b.radius * (0.3 + 0.7 * grow);
                    const double bx = cx + b.dx * b.spread * (0.25 + 0.75 * grow);
                    const double by = cy + b.dy * b.spread * (0.25 + 0.75 * grow) - lift;
                    // 1 at a blob's centre, 0 at its radius, negative beyond. Taking the maximum
                    // instead of a sum keeps overlapping blobs visible as separate lumps.
                    best = std::max(best, 1.0 - std::hypot(px - bx, py - by) / r);
                }
                // Coarse noise plus a finer layer at half strength. Shifting the sample point down
                // with each frame makes the pattern drift upwards, the fine layer faster.
                const double n = valueNoise(px, py + f * 1.5, noiseCell, seed + 1) +
                                 0.5 * valueNoise(px, py + f * 2.5, noiseCell / 2, seed + 2);
                density[static_cast<std::size_t>(y) * size + x] =
                    best + n * noiseAmp * (0.4 + 0.6 * t);
            }
        }
        // Points off the canvas count as not visible, which keeps the index in range and makes
        // burst pixels on the canvas border part of the rim.
        const auto visible = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < size && y < size &&
                   density[static_cast<std::size_t>(y) * size + x] > threshold;
        };

        Canvas frame(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!visible(x, y)) {
                    continue;
                }
                const double d = density[static_cast<std::size_t>(y) * size + x];
                const bool rim = !visible(x - 1, y) || !visible(x + 1, y) || !visible(x, y - 1) ||
                                 !visible(x, y + 1);
                const double temperature = d * heat;
                // fire.size() stands for smoke, kept when no step is passed. The first step passed
                // wins, so steps must run from hot to cool: with 0.6, 0.4, 0.2 a temperature of
                // 0.5 gives band 1, or 2 on the rim.
                std::size_t band = fire.size();
                for (std::size_t i = 0; i < steps.size(); ++i) {
                    if (temperature > steps[i]) {
                        band = i;
                        break;
                    }
                }
                if (band < fire.size()) {
                    // the burst's outline is one step cooler, which keeps its shape readable
                    frame.plot(x, y, fire[std::min(band + (rim ? 1 : 0), fire.size() - 1)]);
                } else {
                    // smoke: lit from above, shaded below
                    const double light = d - threshold + (cy - y) / (size * 1.5);
                    // The rim always takes the last shade. Elsewhere, with size 64, cy 32 and 0.3
                    // of density above the threshold, row 8 gets 0.55 and shade 0, row 56 gets
                    // 0.05 and shade 2.
                    const std::size_t shade = rim ? 2 : light > 0.45 ? 0 : light > 0.15 ? 1 : 2;
                    frame.plot(x, y, smoke[shade]);
                }
            }
        }

        if (f >= ringFirst && f <= ringLast) {
            // A ring lasting one frame is drawn at its final radius, which also avoids 0 / 0.
            const double k = ringLast == ringFirst
                                 ? 1.0
                                 : static_cast<double>(f - ringFirst) / (ringLast - ringFirst);
            const double r = ringFrom + (ringTo - ringFrom) * k;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // Dividing by 0.85 flattens the ring like the blob layout: a radius of 20
                    // reaches only 17 pixels up or down.
                    const double d = std::hypot(x + 0.5 - cx, (y + 0.5 - cy) / 0.85);
                    // The hash ignores the frame number, so a pixel's gap stays open once k has
                    // passed it; the ring breaks up steadily, to about 60% gaps.
                    const bool gap = hashUnit(static_cast<std::uint32_t>(x),
                                              static_cast<std::uint32_t>(y), seed + 5) < k * 0.6;
                    // Drawing on clear pixels only puts the ring behind the burst.
                    if (std::abs(d - r) < 1.1 && !gap && frame.at(x, y) == kClear) {
                        frame.plot(x, y, ringColour);
                    }
                }
            }
        }

        if (f >= 1 && f <= sparkLast) {
            for (const Spark& s : sparks) {
                // Drag shortens the path while fall grows with the square of time: at speed 2,
                // frame 10 gives 5 + 20 - 4 = 21 pixels of travel and 6 of fall.
                const double travel = 5.0 + s.speed * f - 0.04 * f * f;
                const double fall = 0.06 * f * f;
                const int x = static_cast<int>(std::floor(cx + s.dx * travel));
                const int y = static_cast<int>(std::floor(cy + s.dy * travel + fall));
                // Hot for the first half of the sparks' life: with sparkLast 9, frames 1 to 4.
                const bool hot = f * 2 <= sparkLast;
                frame.plot(x, y, hot ? sparkHot : sparkCool);
                if (hot) {
                    // a fast spark is a 2 x 2 head ...
                    frame.plot(x + 1, y, sparkHot);
                    frame.plot(x, y + 1, sparkHot);
                    frame.plot(x + 1, y + 1, sparkHot);
                    // ... with a short trail towards the centre
                    frame.plot(static_cast<int>(std::floor(cx + s.dx * (travel - 1.5))),
                               static_cast<int>(std::floor(cy + s.dy * (travel - 1.5) + fall)),
                               sparkCool);
                }
            }
        }
        // Enlarging last keeps every size above in small pixels and turns each into a hard-edged
        // block.
        out.push_back(frame.scaled(scale));
    }
    return out;
}

}  // namespace makeassets
