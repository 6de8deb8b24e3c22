/*
 * Reads line-based text sources and turns them into words, numbers, colours and settings, throwing
 * a SourceError when a source breaks the format. SourceFile holds the lines and one cursor, which
 * nextDirective and rowsUntilEnd both advance, so a block is read by calling the second right
 * after the first has returned its opening line. Palette and ParamFile run through a SourceFile
 * while being constructed and keep only the results. A SourceLine owns copies of its text and
 * position, so it outlives the file it came from.
 */
#include "SourceText.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace makeassets {

void SourceLine::fail(const std::string& message) const {
    throw SourceError(file + ":" + std::to_string(number) + ": " + message);
}

// Word 0 is the key, so the index equals the number of values needed: word(2) on "size 64" reports
// that 'size' needs at least 2 value(s).
const std::string& SourceLine::word(std::size_t i) const {
    if (i >= words.size()) {
        fail("'" + (words.empty() ? std::string() : words[0]) + "' needs at least " +
             std::to_string(i) + " value(s)");
    }
    return words[i];
}

int SourceLine::integer(std::size_t i) const {
    const std::string& w = word(i);
    int value = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    // from_chars stops at the first character it can't use, so "12px" and "1.5" are caught by the
    // end check; a number too large for int is caught by the error code.
    if (ec != std::errc() || end != w.data() + w.size()) {
        fail("expected a whole number, found '" + w + "'");
    }
    return value;
}

double SourceLine::real(std::size_t i) const {
    const std::string& w = word(i);
    // strtod is locale-bound but the tool never changes the C locale, so '.' is the separator.
    char* end = nullptr;
    const double value = std::strtod(w.c_str(), &end);
    if (w.empty() || end != w.c_str() + w.size()) {
        fail("expected a number, found '" + w + "'");
    }
    return value;
}

SourceFile::SourceFile(const std::filesystem::path& path) : name_(path.filename().string()) {
    // Binary mode leaves line endings as stored, and the loop below strips the carriage return
    // itself. Left in place, it would make each raw row one character too wide.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SourceError(path.string() + ": cannot open the source file");
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines_.push_back(line);
    }
}

SourceLine SourceFile::lineAt(std::size_t i) const {
    SourceLine line;
    line.file = name_;
    line.number = static_cast<int>(i) + 1;
    line.text = lines_[i];
    std::istringstream words(line.text);
    std::string w;
    while (words >> w) {
        line.words.push_back(w);
    }
    return line;
}

// Leaves the caller's line untouched when it returns false.
bool SourceFile::nextDirective(SourceLine& line) {
    while (next_ < lines_.size()) {
        SourceLine candidate = lineAt(next_++);
        // The emptiness test must come first, as a blank line has no word 0 to look at.
        if (candidate.words.empty() || candidate.words[0][0] == '#') {
            continue;
        }
        line = std::move(candidate);
        return true;
    }
    return false;
}

std::vector<SourceLine> SourceFile::rowsUntilEnd(const SourceLine& opener) {
    std::vector<SourceLine> rows;
    while (next_ < lines_.size()) {
        SourceLine row = lineAt(next_++);
        // Compares words, not raw text, so an indented "end" closes the block as well.
        if (row.words.size() == 1 && row.words[0] == "end") {
            return rows;
        }
        rows.push_back(std::move(row));
    }
    // Blames the opening line, since the end of the file would not tell which block was left open.
    opener.fail("'" + opener.words[0] + "' block has no closing 'end'");
}

void SourceFile::failAtEnd(const std::string& message) const {
    throw SourceError(name_ + ": " + message);
}

namespace {

int channel(const SourceLine& line, std::size_t i) {
    const int v = line.integer(i);
    // Checked before the caller narrows to 8 bits, where 256 would turn into 0.
    if (v < 0 || v > 255) {
        line.fail("colour channel " + std::to_string(v) + " is outside 0..255");
    }
    return v;
}

// Returns false instead of failing, so that the caller can go on to try the word as a palette
// name.
bool parseHex(const std::string& w, Rgb& out) {
    if (w.size() != 7 || w[0] != '#') {
        return false;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(w.data() + 1, w.data() + 7, value, 16);
    // The end check demands six hex digits: "#12g456" stops at the g and is refused.
    if (ec != std::errc() || end != w.data() + 7) {
        return false;
    }
    // Each cast keeps the low byte: #ff8000 gives 255, 128 and 0.
    out = Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value)};
    return true;
}

}  // namespace

Palette::Palette(const std::filesystem::path& path) {
    // Entered before the file is read, so a line that defines "clear" again is refused as a
    // duplicate.
    colours_["clear"] = kClear;
    SourceFile file(path);
    SourceLine line;
    while (file.nextDirective(line)) {
        if (line.words.size() != 4) {
            line.fail("a palette line is 'name red green blue'");
        }
        const Rgb c{static_cast<std::uint8_t>(channel(line, 1)),
                    static_cast<std::uint8_t>(channel(line, 2)),
                    static_cast<std::uint8_t>(channel(line, 3))};
        // Only "clear" may be the key colour: a named magenta would silently become a hole.
        if (c == kClear) {
            line.fail("only 'clear' may be magenta (255 0 255)");
        }
        if (!colours_.emplace(line.words[0], c).second) {
            line.fail("colour '" + line.words[0] + "' is defined twice");
        }
    }
}

Rgb Palette::colour(const SourceLine& line, std::size_t wordIndex) const {
    const std::string& w = line.word(wordIndex);
    Rgb hex;
    // Hex can't hide a palette name, because a palette line starting with '#' is read as a
    // comment.
    if (parseHex(w, hex)) {
        return hex;
    }
    const auto it = colours_.find(w);
    if (it == colours_.end()) {
        line.fail("unknown colour '" + w + "' (not in palette.txt)");
    }
    return it->second;
}

ParamFile::ParamFile(const std::filesystem::path& path) {
    SourceFile file(path);
    name_ = file.name();
    SourceLine line;
    while (file.nextDirective(line)) {
        lines_.push_back(line);
    }
}

// Searches on after the first match so that a repeated key fails, at its second line. The
// reference points into lines_, which no method changes after construction, so it holds as long as
// the ParamFile lives.
const SourceLine& ParamFile::one(const std::string& key) {
    const SourceLine* found = nullptr;
    for (const SourceLine& line : lines_) {
        if (line.words[0] == key) {
            if (found) {
                line.fail("'" + key + "' is given twice");
            }
            found = &line;
        }
    }
    if (!found) {
        throw SourceError(name_ + ": missing setting '" + key + "'");
    }
    used_.insert(key);
    return *found;
}

// Returns copies in file order, or an empty list if the key is absent; a caller that needs at
// least one must check.
std::vector<SourceLine> ParamFile::all(const std::string& key) {
    std::vector<SourceLine> out;
    for (const SourceLine& line : lines_) {
        if (line.words[0] == key) {
            out.push_back(line);
        }
    }
    used_.insert(key);
    return out;
}

// Does not mark the key as used: a setting that is only tested for is still reported by finish.
bool ParamFile::has(const std::string& key) const {
    for (const SourceLine& line : lines_) {
        if (line.words[0] == key) {
            return true;
        }
    }
    return false;
}

std::vector<Rgb> ParamFile::colours(const Palette& palette, const std::string& key) {
    const SourceLine& line = one(key);
    std::vector<Rgb> out;
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        out.push_back(palette.colour(line, i));
    }
    if (out.empty()) {
        line.fail("'" + key + "' needs at least one colour");
    }
    return out;
}

// Call after the last setting has been read. It stops at the first line, in file order, whose key
// was never requested through one() or all().
void ParamFile::finish() const {
    for (const SourceLine& line : lines_) {
        if (used_.count(line.words[0]) == 0) {
            line.fail("unknown setting '" + line.words[0] + "'");
        }
    }
}

}  // namespace makeassets
