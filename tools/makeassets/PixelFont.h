#pragma once
// Our own small bitmap font, read from font.txt:
//
//   height 7
//   glyph A        (or "glyph space" for ' ')
//   .###.          rows of '#' (ink) and '.' (paper), all of one width
//   ...
//   end
//
// Lower-case letters fall back to their capitals, so labels can be written as file names.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"

namespace makeassets {

class PixelFont {
public:
    explicit PixelFont(const std::filesystem::path& path);

    int height() const { return height_; }
    // Width of text in font pixels, one pixel of spacing between glyphs.
    int measure(std::string_view text) const;
    // Draws text with its top-left corner at (x, y), each font pixel scale x scale; returns the
    // width drawn in canvas pixels. Fails on a character the font does not have.
    int draw(Canvas& canvas, int x, int y, std::string_view text, Rgb ink, int scale) const;
    // The rows of one glyph ('#' ink, '.' paper); fails on a character the font lacks.
    const std::vector<std::string>& glyph(char c) const;

private:
    int height_ = 0;
    std::map<char, std::vector<std::string>> glyphs_;
};

}  // namespace makeassets
