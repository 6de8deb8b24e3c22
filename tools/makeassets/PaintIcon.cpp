#include "Painters.h"

namespace makeassets {

Canvas paintIcon(ParamFile& params, const Palette& palette, const PixelMap& sprite) {
    const int w = params.integer("size", 1);
    const int h = params.integer("size", 2);
    Canvas icon(w, h, params.colour(palette, "background"));
    // ground <y> <colour> <line colour>: the road the vehicle stands on
    const SourceLine& ground = params.one("ground");
    icon.fillRect(0, ground.integer(1), w, h - ground.integer(1), palette.colour(ground, 2));
    icon.fillRect(0, ground.integer(1), w, 1, palette.colour(ground, 3));
    // sprite <pixel map> <variant> <x> <y>: the vehicle at its drawing's own size
    const SourceLine& line = params.one("sprite");
    if (line.word(1) != sprite.name()) {
        line.fail("the icon is drawn from " + sprite.name());
    }
    icon.blit(sprite.render(line.word(2), 1), line.integer(3), line.integer(4), true);
    params.finish();
    return icon;
}

}  // namespace makeassets
