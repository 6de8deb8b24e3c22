/*
 * Parses a sprite source into a shared key table, one override table per variant and the rows of
 * the drawing, then paints a chosen variant onto a Canvas. Directives may come in any order, so
 * size, row count, row widths and keys are compared only once the last line has been read.
 * Rendering leans on those checks and looks up rows and keys without reporting errors of its own.
 * A source that breaks a rule ends construction with a SourceError.
 */
#include "PixelMap.h"

#include <set>

namespace makeassets {

namespace {

// Assignment lets a later line for the same character replace the earlier one within the same
// table.
void readKey(const SourceLine& line, const Palette& palette, std::map<char, Rgb>& keys) {
    if (line.words.size() != 3 || line.words[1].size() != 1) {
        line.fail("a key line is 'key <one character> <colour>'");
    }
    keys[line.words[1][0]] = palette.colour(line, 2);
}

}  // namespace

PixelMap::PixelMap(const std::filesystem::path& path, const Palette& palette) {
    SourceFile file(path);
    name_ = file.name();
    SourceLine line;
    bool haveSize = false;
    bool haveRows = false;
    // Kept as SourceLine, not plain strings, so that the checks after the loop can still name the
    // line at fault.
    std::vector<SourceLine> rowLines;
    while (file.nextDirective(line)) {
        const std::string& what = line.words[0];
        if (what == "size") {
            width_ = line.integer(1);
            height_ = line.integer(2);
            if (width_ <= 0 || height_ <= 0) {
                line.fail("size must be positive");
            }
            haveSize = true;
        } else if (what == "scale") {
            scale_ = line.integer(1);
            if (scale_ < 1 || scale_ > 8) {
                line.fail("scale must be 1..8");
            }
        } else if (what == "key") {
            readKey(line, palette, keys_);
        } else if (what == "variant") {
            // The minimum of five characters asks for at least one before ".png", and keeps the
            // subtraction in substr from wrapping on shorter names.
            const std::string& variant = line.word(1);
            // a variant becomes dat/image/<name>: a plain PNG file name, no folders
            if (variant.size() < 5 || variant.substr(variant.size() - 4) != ".png" ||
                variant.find_first_of("/\\") != std::string::npos) {
                line.fail("a variant is named by the PNG file it becomes, e.g. taxi.png");
            }
            if (variantKeys_.count(variant) != 0) {
                line.fail("variant '" + variant + "' is given twice");
            }
            // Creates the table even if the block turns out empty: such a variant is valid and is
            // drawn with the shared keys alone.
            auto& keys = variantKeys_[variant];
            variantOrder_.push_back(variant);
            // The block comes back raw, with blank and comment lines still in it, so they are
            // skipped here.
            for (const SourceLine& inner : file.rowsUntilEnd(line)) {
                if (inner.words.empty() || inner.words[0][0] == '#') {
                    continue;
                }
                if (inner.words[0] != "key") {
                    inner.fail("a variant holds only key lines");
                }
                readKey(inner, palette, keys);
            }
        } else if (what == "rows") {
            if (haveRows) {
                line.fail("the drawing is given twice");
            }
            // Here every line before "end" counts as a row, even one starting with '#', because
            // '#' may itself be a key character.
            rowLines = file.rowsUntilEnd(line);
            haveRows = true;
        } else {
            line.fail("unknown directive '" + what + "'");
        }
    }
    if (!haveSize) {
        file.failAtEnd("missing 'size'");
    }
    if (!haveRows) {
        file.failAtEnd("missing 'rows' block");
    }
    if (variantOrder_.empty()) {
        file.failAtEnd("no variant: name at least one image to make");
    }
    if (static_cast<int>(rowLines.size()) != height_) {
        file.failAtEnd("the drawing has " + std::to_string(rowLines.size()) + " rows, size says " +
                       std::to_string(height_));
    }
    for (const SourceLine& row : rowLines) {
        if (static_cast<int>(row.text.size()) != width_) {
            row.fail("row is " + std::to_string(row.text.size()) + " characters wide, size says " +
                     std::to_string(width_));
        }
        // A space can never be keyed, since key lines are split at blanks, so a row containing one
        // fails here.
        for (const char c : row.text) {
            if (keys_.count(c) != 0) {
                continue;
            }
            // A character may be keyed only by variants, but then every variant must key it.
            for (const std::string& v : variantOrder_) {
                if (variantKeys_.at(v).count(c) == 0) {
                    row.fail(std::string("character '") + c + "' has no key (in variant '" + v +
                             "')");
                }
            }
        }
        rows_.push_back(row.text);
    }
}

Canvas PixelMap::render(const std::string& variant, int scale) const {
    const auto found = variantKeys_.find(variant);
    if (found == variantKeys_.end()) {
        throw SourceError(name_ + ": no variant '" + variant + "'");
    }
    // Works on a copy so that the variant's colours win without touching the shared table: with B
    // red in keys_ and yellow in the variant, B is drawn yellow.
    std::map<char, Rgb> keys = keys_;
    for (const auto& [c, colour] : found->second) {
        keys[c] = colour;
    }
    Canvas drawing(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The constructor has proved that each character in the rows has a shared key or one
            // in every variant, so at() finds it.
            drawing.plot(x, y, keys.at(rows_[y][x]));
        }
    }
    return drawing.scaled(scale);
}

}  // namespace makeassets
