#pragma once
// A hand-drawn sprite: one character per pixel, keys mapping characters to palette colours, and
// named variants that re-map some keys (liveries, lamps lit or dark) over the same drawing.
//
//   size 64 48          drawing size in pixels
//   scale 2             each drawn pixel becomes scale x scale pixels in the image
//   key . clear         character -> palette colour
//   variant taxi.png    a variant is named by the image it becomes
//   key B yellow        ... its own keys, over the shared ones
//   end
//   rows                exactly `height` rows of `width` characters
//   ...
//   end

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "SourceText.h"

namespace makeassets {

class PixelMap {
public:
    PixelMap(const std::filesystem::path& path, const Palette& palette);

    const std::string& name() const { return name_; }
    int scale() const { return scale_; }
    // Names of the variants in file order.
    const std::vector<std::string>& variants() const { return variantOrder_; }
    // The variant drawn at the given scale (1 = the drawing's own size).
    Canvas render(const std::string& variant, int scale) const;
    Canvas render(const std::string& variant) const { return render(variant, scale_); }

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    int scale_ = 1;
    std::map<char, Rgb> keys_;
    std::map<std::string, std::map<char, Rgb>> variantKeys_;
    std::vector<std::string> variantOrder_;
    std::vector<std::string> rows_;
};

}  // namespace makeassets
