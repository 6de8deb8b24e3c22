/*
 * Loads a bitmap font from a text file into a map from character to pixel rows, then measures and
 * draws strings with it. The constructor rejects glyphs that are empty or uneven, so the first row
 * of a stored glyph can stand for its width. Measuring and drawing share one lookup and the same
 * one-pixel spacing, which keeps their widths in step.
 */
#include "PixelFont.h"

#include <cctype>

#include "SourceText.h"

namespace makeassets {

PixelFont::PixelFont(const std::filesystem::path& path) {
    SourceFile file(path);
    SourceLine line;
    while (file.nextDirective(line)) {
        if (line.words[0] == "height") {
            height_ = line.integer(1);
            if (height_ < 1) {
                line.fail("height must be positive");
            }
        } else if (line.words[0] == "glyph") {
            // Zero means no height has been read yet, since the check above refuses zero as a
            // value.
            if (height_ == 0) {
                line.fail("'height' must come before the glyphs");
            }
            const std::string& name = line.word(1);
            if (name != "space" && name.size() != 1) {
                line.fail("a glyph is named by one character or 'space'");
            }
            const char c = name == "space" ? ' ' : name[0];
            std::vector<std::string> rows;
            for (const SourceLine& row : file.rowsUntilEnd(line)) {
                if (row.text.find_first_not_of("#.") != std::string::npos || row.text.empty()) {
                    row.fail("glyph rows hold only '#' and '.'");
                }
                // The first row has nothing to be compared with and sets the width for the rest.
                if (!rows.empty() && row.text.size() != rows.front().size()) {
                    row.fail("glyph rows must all be of one width");
                }
                rows.push_back(row.text);
            }
            if (static_cast<int>(rows.size()) != height_) {
                line.fail("glyph has " + std::to_string(rows.size()) + " rows, height is " +
                          std::to_string(height_));
            }
            // emplace keeps the existing entry and reports false when the character is already
            // there.
            if (!glyphs_.emplace(c, std::move(rows)).second) {
                line.fail("glyph '" + name + "' is given twice");
            }
        } else {
            line.fail("unknown directive '" + line.words[0] + "'");
        }
    }
    if (glyphs_.empty()) {
        file.failAtEnd("no glyphs");
    }
}

const std::vector<std::string>& PixelFont::glyph(char c) const {
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
        // Reached only when there is no exact match, so a font's own lower-case glyph wins. The
        // cast is needed because toupper is undefined for negative char values.
        it = glyphs_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    if (it == glyphs_.end()) {
        throw SourceError(std::string("font.txt: no glyph for '") + c + "'");
    }
    return it->second;
}

int PixelFont::measure(std::string_view text) const {
    int width = 0;
    for (const char c : text) {
        width += static_cast<int>(glyph(c).front().size()) + 1;
    }
    // Drops the gap after the last glyph: three glyphs 5 wide give 18 - 1 = 17. Empty text has no
    // gap to drop and would otherwise give -1.
    return text.empty() ? 0 : width - 1;
}

int PixelFont::draw(Canvas& canvas, int x, int y, std::string_view text, Rgb ink, int scale) const {
    int penX = x;
    for (const char c : text) {
        const auto& rows = glyph(c);
        for (int gy = 0; gy < height_; ++gy) {
            for (int gx = 0; gx < static_cast<int>(rows[gy].size()); ++gx) {
                // Paper pixels are skipped, so the background shows through the letters.
                if (rows[gy][gx] == '#') {
                    canvas.fillRect(penX + gx * scale, y + gy * scale, scale, scale, ink);
                }
            }
        }
        penX += (static_cast<int>(rows.front().size()) + 1) * scale;
    }
    // Matches measure times scale: at scale 2, three glyphs 5 wide advance the pen by 36, less 2
    // for the last gap, giving 34.
    return text.empty() ? 0 : penX - x - scale;
}

}  // namespace makeassets
