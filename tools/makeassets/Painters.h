#pragma once
// The procedural pictures: each is described by a parameter file in assets/ and painted at its
// drawing size, then enlarged by whole pixels so it shares the sprites' chunky pixel grid.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "PixelFont.h"
#include "PixelMap.h"
#include "SourceText.h"

namespace makeassets {

// Images already made, by output name ("medrover_normal_on.png"), for pictures that reuse them.
using ImageSet = std::map<std::string, Canvas>;

// road.txt -> bg.png: horizontal bands (pavement, verge, kerb, asphalt, lane marks) whose
// textures all repeat within the tile's width, so tiles join seamlessly.
Canvas paintRoad(ParamFile& params, const Palette& palette);

// One "band y0 y1 kind ..." line (fill, speckle, slabs, grass, dashes) across the whole width of
// the canvas; seed varies the grain. The title picture paints its road with the same bands.
void paintBand(Canvas& canvas, const SourceLine& band, const Palette& palette, std::uint32_t seed);

// explosion.txt -> the frames of a burst that flashes, swells into fire, cools to smoke and
// thins away.
std::vector<Canvas> paintExplosion(ParamFile& params, const Palette& palette);

// window1.txt, window3.txt -> (fill layer "bg", frame layer "waku") for nine-slice windows.
// Borders are uniform along each edge and the centre is flat, so tiling them at any size is clean.
std::pair<Canvas, Canvas> paintWindow(ParamFile& params, const Palette& palette);

// title.txt -> title_bg: dusk sky, skyline, road with the vehicle, the game's name.
Canvas paintTitle(ParamFile& params, const Palette& palette, const PixelFont& font,
                  const ImageSet& images);

// icon.txt -> dat/icon.png: the vehicle at its drawing's own size on a plain ground, no key
// colour (a window icon has no transparency of its own).
Canvas paintIcon(ParamFile& params, const Palette& palette, const PixelMap& sprite);

// The game's nine-slice composition (tiled edges and centre), used here for previews.
Canvas composeNineSlice(const Canvas& source, int width, int height, int border);

// contact_sheet.png: every image, labelled, plus previews of a stage frame and the two windows.
Canvas paintContactSheet(const PixelFont& font, const ImageSet& images,
                         const std::vector<std::string>& order);

}  // namespace makeassets
